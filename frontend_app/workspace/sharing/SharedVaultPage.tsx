import { PagePlaceholder } from '../../app/components/PagePlaceholder';

export function SharedVaultPage() {
  return <PagePlaceholder title="Shared map" />;
}
