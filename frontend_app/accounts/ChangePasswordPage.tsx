import { PagePlaceholder } from '../app/components/PagePlaceholder';

export function ChangePasswordPage() {
  return <PagePlaceholder title="Change password" />;
}
