import { PagePlaceholder } from '../app/components/PagePlaceholder';

export function RegisterPage() {
  return <PagePlaceholder title="Create account" />;
}
