import { PagePlaceholder } from '../../app/components/PagePlaceholder';

export function VaultsPage() {
  return <PagePlaceholder title="Vaults" />;
}
