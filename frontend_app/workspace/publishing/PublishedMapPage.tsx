import { useParams } from 'react-router';

export function PublishedMapPage({ publishId, embed = false }: { publishId: string; embed?: boolean }) {
  return (
    <main className="flex h-full min-h-screen items-center justify-center" data-embed={embed || undefined}>
      <h1 className="text-xl font-semibold">Published map {publishId}</h1>
    </main>
  );
}

export function PublishedMapRoute({ embed = false }: { embed?: boolean }) {
  const { publishId = '' } = useParams();
  return <PublishedMapPage publishId={publishId} embed={embed} />;
}
