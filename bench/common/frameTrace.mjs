// The work of each frame the page draws, from a Chromium trace of its main thread: everything the
// thread ran since the previous frame's rendering ended, up to the end of this frame's rendering
// (input and scroll handlers, timers, script, then style, layout, paint, layerizing and commit).
// Time the thread sat idle waiting for the screen's refresh is not work, so a page with nothing to
// do shows frames of a millisecond or two, and a frame that runs 30 ms of tasks shows as 30 ms.
// Beside it, the main thread's own time by kind over the whole trace.

const CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'benchmark'];
const TASK = 'ThreadControllerImpl::RunTask';
const FRAME = 'ProxyMain::BeginMainFrame';

const KIND_OF = new Map([
  ['FunctionCall', 'script'],
  ['EvaluateScript', 'script'],
  ['EventDispatch', 'script'],
  ['TimerFire', 'script'],
  ['FireAnimationFrame', 'script'],
  ['RunMicrotasks', 'script'],
  // Promise continuations: the script of async work, fetch answers among it.
  ['BlinkScheduler_PerformMicrotaskCheckpoint', 'script'],
  ['LocalFrameView::NotifyResizeObservers', 'script'],
  ['UpdateLayoutTree', 'style'],
  ['Layout', 'layout'],
  ['LocalFrameView::RunStyleAndLayoutLifecyclePhases', 'layout'],
  ['PrePaint', 'paint'],
  ['Paint', 'paint'],
  ['LocalFrameView::RunPrePaintLifecyclePhase', 'paint'],
  ['LocalFrameView::RunPaintLifecyclePhase', 'paint'],
  ['Layerize', 'layerize'],
  ['LocalFrameView::RunCompositingInputsLifecyclePhase', 'layerize'],
  ['Commit', 'commit'],
  ['Decode Image', 'decode'],
  ['MinorGC', 'gc'],
  ['MajorGC', 'gc'],
]);
export const TRACE_KINDS = ['script', 'style', 'layout', 'paint', 'layerize', 'commit', 'decode', 'gc', 'other'];

/** Starts tracing `page`; `stop()` answers `{ frames, kinds }` (see `framesOfTrace`). */
export async function traceFrames(browser, page) {
  await browser.startTracing(page, { categories: CATEGORIES });
  return {
    async stop() {
      const { traceEvents } = JSON.parse((await browser.stopTracing()).toString('utf8'));
      return framesOfTrace(traceEvents);
    },
  };
}

const endOf = (event) => event.ts + event.dur;

/**
 * `frames`: each frame's work in milliseconds, in order; `kinds`: the main thread's own time by
 * kind in milliseconds. Only the renderer main thread that drew the most frames counts.
 */
export function framesOfTrace(events) {
  const mainThreads = new Set(
    events.filter((event) => event.ph === 'M' && event.name === 'thread_name' && event.args?.name === 'CrRendererMain').map((event) => `${event.pid}:${event.tid}`),
  );
  const byThread = new Map();
  for (const event of events) {
    const thread = `${event.pid}:${event.tid}`;
    if (event.ph !== 'X' || event.dur === undefined || !mainThreads.has(thread)) continue;
    if (!byThread.has(thread)) byThread.set(thread, []);
    byThread.get(thread).push(event);
  }
  const frameCount = (threadEvents) => threadEvents.filter((event) => event.name === FRAME).length;
  const threadEvents = [...byThread.values()].sort((a, b) => frameCount(b) - frameCount(a))[0] ?? [];
  threadEvents.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  return { frames: frameWork(threadEvents), kinds: timeByKind(threadEvents) };
}

/** Busy time of the top-level tasks between the ends of consecutive frames' rendering. */
function frameWork(threadEvents) {
  const tasks = threadEvents.filter((event) => event.name === TASK);
  const frameEnds = threadEvents.filter((event) => event.name === FRAME).map(endOf);
  const frames = [];
  let task = 0;
  for (let index = 1; index < frameEnds.length; index += 1) {
    const from = frameEnds[index - 1];
    const to = frameEnds[index];
    let busy = 0;
    // A task run inside another (a nested run loop) is already in its parent's time.
    let covered = from;
    while (task < tasks.length && endOf(tasks[task]) <= from) task += 1;
    for (let next = task; next < tasks.length && tasks[next].ts < to; next += 1) {
      const end = Math.min(endOf(tasks[next]), to);
      busy += Math.max(0, end - Math.max(tasks[next].ts, covered));
      covered = Math.max(covered, end);
    }
    frames.push(busy / 1000);
  }
  return frames;
}

/** Each event's own time (without the events inside it), summed by kind; unnamed work counts as other. */
function timeByKind(threadEvents) {
  const totals = Object.fromEntries(TRACE_KINDS.map((kind) => [kind, 0]));
  const open = [];
  const own = new Map();
  for (const event of threadEvents) {
    while (open.length > 0 && endOf(open.at(-1)) <= event.ts) open.pop();
    const parent = open.at(-1);
    if (parent) own.set(parent, own.get(parent) - event.dur);
    own.set(event, event.dur);
    open.push(event);
  }
  for (const [event, micros] of own) totals[KIND_OF.get(event.name) ?? 'other'] += Math.max(0, micros) / 1000;
  return totals;
}
