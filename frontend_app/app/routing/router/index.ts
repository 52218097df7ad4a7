export { createBrowserHistory, createMemoryHistory, type NavigateOptions, type RouterHistory, type RouterLocation } from './history';
export { Link, Navigate } from './Link';
export type { AppRoute, RouteParams } from './matchRoute';
export { Outlet, Router, useLocation, useNavigate, useParams, useSearchParams } from './Router';
