import { Navigate, type AppRoute } from './router';
import { lazyPage } from './lazyPage';
import { RequireAuth } from './RequireAuth';

const LoginPage = lazyPage(() => import('../../accounts/LoginPage'), 'LoginPage');
const RegisterPage = lazyPage(() => import('../../accounts/RegisterPage'), 'RegisterPage');
const OidcCallbackPage = lazyPage(() => import('../../accounts/OidcCallbackPage'), 'OidcCallbackPage');
const FederatedEnrolPage = lazyPage(() => import('../../accounts/FederatedEnrolPage'), 'FederatedEnrolPage');
const ChangePasswordPage = lazyPage(() => import('../../accounts/ChangePasswordPage'), 'ChangePasswordPage');
const VaultsPage = lazyPage(() => import('../../workspace/vaults/VaultsPage'), 'VaultsPage');
const EditorPage = lazyPage(() => import('../../workspace/editor/EditorPage'), 'EditorPage');
const BoardPage = lazyPage(() => import('../../workspace/boards/BoardPage'), 'BoardPage');
const ProjectPage = lazyPage(() => import('../../workspace/projects/ProjectPage'), 'ProjectPage');
const SharedVaultPage = lazyPage(() => import('../../workspace/sharing/SharedVaultPage'), 'SharedVaultPage');
const PublishedMapRoute = lazyPage<{ embed?: boolean }>(
  () => import('../../publishing/PublishedMapPage'),
  'PublishedMapRoute',
);

const redirect = (to: string) => <Navigate to={to} replace />;

/** The route table; `desktop` decides the one route that differs between shell and browser. */
export function appRoutes(desktop: boolean): AppRoute[] {
  return [
    { path: '/', element: redirect('/login') },
    { path: '/app', element: redirect('/vaults') },
    { path: '/mindmap', element: redirect('/mindmap/vaults') },
    // Older addresses of the vault list and the editor, kept outside the guard.
    { path: '/mindmap/vaults', element: <VaultsPage /> },
    { path: '/mindmap/vaults/:id', element: <EditorPage /> },
    { path: '/login', element: <LoginPage /> },
    { path: '/register', element: <RegisterPage /> },
    { path: '/auth/callback', element: <OidcCallbackPage /> },
    { path: '/sso/finish', element: <FederatedEnrolPage /> },
    { path: '/shared/:shareId', element: <SharedVaultPage /> },
    { path: '/p/:publishId', element: <PublishedMapRoute /> },
    { path: '/embed/:publishId', element: <PublishedMapRoute embed /> },
    {
      element: <RequireAuth />,
      children: [
        { path: '/vaults', element: <VaultsPage /> },
        { path: '/vaults/:id', element: <EditorPage /> },
        { path: '/boards/:id', element: <BoardPage /> },
        { path: '/projects', element: <ProjectPage /> },
        { path: '/projects/:id', element: <ProjectPage /> },
        // A browser reaches the password form through the settings hub instead.
        { path: '/change-password', element: desktop ? <ChangePasswordPage /> : redirect('/vaults') },
      ],
    },
    { path: '*', element: redirect('/login') },
  ];
}
