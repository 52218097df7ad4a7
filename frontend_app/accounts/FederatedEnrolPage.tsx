import { PagePlaceholder } from '../app/components/PagePlaceholder';

export function FederatedEnrolPage() {
  return <PagePlaceholder title="Set up your vault passphrase" />;
}
