import { PagePlaceholder } from '../app/components/PagePlaceholder';

export function LoginPage() {
  return <PagePlaceholder title="Sign in" />;
}
