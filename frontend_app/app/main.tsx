import './styles/index.css';
import { startPublicationLoad } from '../publishing/publicationLoad';
import { isPublicPath, publicRouteFromPath } from './publicRoute';
import { opensOnSignIn } from './signInFirst';

// A published map opens on its own: none of the app (stores, API client, cryptography, worker) loads.
if (isPublicPath(window.location.pathname)) {
  const route = publicRouteFromPath(window.location.pathname);
  if (route) {
    // The map is fetched while the page's code still arrives; the page takes the answer over.
    startPublicationLoad(route.publishId);
    void import('./mountPublic').then(({ mountPublic }) => mountPublic(route));
  }
} else {
  // The sign-in form is fetched beside the app rather than after the route table asks for it, so
  // the page that the HTML already shows is whole once loaded. A failure here is reported by the
  // route's own load.
  if (opensOnSignIn(window.location.pathname)) import('../accounts/LoginPage').catch(() => undefined);
  void import('./mountApp').then(({ mountApp }) => mountApp());
}
