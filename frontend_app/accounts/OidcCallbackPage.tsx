import { PagePlaceholder } from '../app/components/PagePlaceholder';

export function OidcCallbackPage() {
  return <PagePlaceholder title="Finishing sign-in" />;
}
