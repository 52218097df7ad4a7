import { PagePlaceholder } from '../../app/components/PagePlaceholder';

export function BoardPage() {
  return <PagePlaceholder title="Board" />;
}
