/** Shown while a page module is still loading. */
export function LoadingScreen() {
  return (
    <div className="flex h-full min-h-screen items-center justify-center bg-surface">
      <div
        role="status"
        aria-label="Loading"
        className="h-10 w-10 animate-spin rounded-full border-4 border-accent border-t-transparent"
      />
    </div>
  );
}
