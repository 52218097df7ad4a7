export { DRAG_THRESHOLD, DROP_RADIUS, dropTargetNear, exceedsDragThreshold, marqueeSelection } from './pointerGeometry';
export { isOnClosedRootSide, reachableBoxes } from './reachableBoxes';
