import './styles/index.css';
import { isPublicPath, publicRouteFromPath } from './publicRoute';

// A published map opens on its own: none of the app (stores, API client, cryptography, worker) loads.
if (isPublicPath(window.location.pathname)) {
  const route = publicRouteFromPath(window.location.pathname);
  if (route) void import('./mountPublic').then(({ mountPublic }) => mountPublic(route));
} else {
  void import('./mountApp').then(({ mountApp }) => mountApp());
}
