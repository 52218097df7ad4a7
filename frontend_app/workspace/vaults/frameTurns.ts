// Every callback of one animation frame gets the same time: the frame of the latest step taken in
// the whole list, so that two lines or rows coming in together take turns rather than share a frame.
let lastStepFrame = -1;

/**
 * Runs `step` in the next animation frame no other caller has stepped in; answers the cancel.
 * `urgent`, asked in each frame spent waiting, lets the step go at once, taken frame or not.
 */
export function stepInFreeFrame(step: () => void, urgent?: () => boolean): () => void {
  let frame = 0;
  const tick = (time: number) => {
    if (time !== lastStepFrame) {
      lastStepFrame = time;
      step();
    } else if (urgent?.()) {
      step();
    } else {
      frame = requestAnimationFrame(tick);
    }
  };
  frame = requestAnimationFrame(tick);
  return () => cancelAnimationFrame(frame);
}

/** Whether any of the element's box lies within the window's height. */
export function onScreen(element: HTMLElement): boolean {
  const box = element.getBoundingClientRect();
  return box.bottom > 0 && box.top < window.innerHeight;
}
