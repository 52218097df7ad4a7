/** Stands on a route until its page is built. */
export function PagePlaceholder({ title }: { title: string }) {
  return (
    <main className="flex h-full min-h-screen items-center justify-center bg-surface text-slate-100">
      <h1 className="text-xl font-semibold">{title}</h1>
    </main>
  );
}
