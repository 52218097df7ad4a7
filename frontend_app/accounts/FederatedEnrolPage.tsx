export { FederatedEnrolPage } from './federated/FederatedEnrolPage';
