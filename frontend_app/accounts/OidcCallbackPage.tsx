export { OidcCallbackPage } from './federated/OidcCallbackPage';
