import { PagePlaceholder } from '../../app/components/PagePlaceholder';

export function ProjectPage() {
  return <PagePlaceholder title="Projects" />;
}
