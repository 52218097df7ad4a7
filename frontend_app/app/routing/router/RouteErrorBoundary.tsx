import { Component, type ErrorInfo, type ReactNode } from 'react';

interface Props {
  children: ReactNode;
  /** The address shown; a new one clears the failure. */
  address: string;
}

interface State {
  failure: unknown;
  address: string;
}

const failureMessage = (failure: unknown) => (failure instanceof Error && failure.message ? failure.message : String(failure));

/**
 * Catches what a page throws while rendering (a page module that cannot be loaded, a fault) and
 * shows it in place of the page instead of an empty window. Moving to another address tries again.
 */
export class RouteErrorBoundary extends Component<Props, State> {
  override state: State = { failure: null, address: this.props.address };

  static getDerivedStateFromProps(props: Props, state: State): Partial<State> | null {
    return props.address === state.address ? null : { failure: null, address: props.address };
  }

  static getDerivedStateFromError(failure: unknown): Partial<State> {
    return { failure: failure ?? new Error('Unknown failure') };
  }

  override componentDidCatch(failure: unknown, info: ErrorInfo): void {
    console.error('A page failed to render', failure, info.componentStack);
  }

  override render() {
    if (this.state.failure === null) return this.props.children;
    return (
      <main role="alert" className="flex h-full min-h-screen items-center justify-center bg-surface p-6 text-center text-white">
        <div className="max-w-md space-y-3">
          <h1 className="text-lg font-semibold">Unexpected Application Error</h1>
          <p className="text-sm text-slate-300">This page could not be shown. Reloading usually helps.</p>
          <p className="break-words text-xs text-slate-400">{failureMessage(this.state.failure)}</p>
          <button type="button" className="rounded-lg bg-accent px-4 py-2 font-semibold text-white hover:bg-accent-hover" onClick={() => window.location.reload()}>
            Reload
          </button>
        </div>
      </main>
    );
  }
}
