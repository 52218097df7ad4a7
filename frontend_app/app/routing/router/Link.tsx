import { useEffect, type AnchorHTMLAttributes, type MouseEvent } from 'react';
import { useNavigate } from './Router';

// A click the browser should handle itself: another button, a modifier for a new tab or window, another target.
function leftToBrowser(event: MouseEvent<HTMLAnchorElement>, target: string | undefined): boolean {
  return event.button !== 0 || event.metaKey || event.altKey || event.ctrlKey || event.shiftKey || (!!target && target !== '_self');
}

/** A link within the application: moves without reloading the page, and still opens in a new tab when asked. */
export function Link({ to, onClick, ...anchor }: AnchorHTMLAttributes<HTMLAnchorElement> & { to: string }) {
  const navigate = useNavigate();
  return (
    <a
      {...anchor}
      href={to}
      onClick={(event) => {
        onClick?.(event);
        if (event.defaultPrevented || leftToBrowser(event, anchor.target)) return;
        event.preventDefault();
        navigate(to);
      }}
    />
  );
}

/** Moves on to `to` once rendered: a redirect in a route table. */
export function Navigate({ to, replace = false }: { to: string; replace?: boolean }) {
  const navigate = useNavigate();
  useEffect(() => navigate(to, { replace }), [navigate, to, replace]);
  return null;
}
