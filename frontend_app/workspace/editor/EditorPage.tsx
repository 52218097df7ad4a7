import { PagePlaceholder } from '../../app/components/PagePlaceholder';

export function EditorPage() {
  return <PagePlaceholder title="Editor" />;
}
