/** The project page: a fixed header and one panel; it keeps no state and nothing links to it yet. */
export function ProjectPage() {
  return (
    <div className="min-h-screen bg-surface text-white">
      <header className="border-b border-slate-800 px-4 py-3">
        <h1 className="text-lg font-semibold text-white">Project Management</h1>
      </header>
      <main className="mx-auto max-w-3xl px-4 py-8">
        <section aria-labelledby="projects-heading" className="rounded-2xl border border-slate-700 bg-surface-1 p-6">
          <h2 id="projects-heading" className="mb-2 text-base font-semibold text-white">
            Projects
          </h2>
          <p className="text-sm text-slate-400">This is a placeholder for project management features.</p>
          <p className="text-sm text-slate-400">You can add tasks, timelines and team collaboration here.</p>
        </section>
      </main>
    </div>
  );
}
