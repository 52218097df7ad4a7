// Why a benchmark page went away in the middle of a step. Playwright answers every such loss with the
// same "Target page, context or browser has been closed"; this tells apart a crashed renderer, a
// browser process that ended, and a browser that Playwright closed itself because the bench was sent
// a stop signal (it closes its browsers on SIGTERM and SIGHUP as well as SIGINT).

const ERROR_LINES_KEPT = 20;
// Chromium's complaints about the missing system bus come with every start and say nothing about a loss.
const NOISE = /dbus|IPH_/;

/**
 * Keeps the last lines Chromium writes to stderr, for the report of a crash. Pass `logger` to
 * `launchChromium`; call `watchStopSignals` once the browser runs, so that Playwright's own signal
 * handlers are in place before these listeners, which only take note.
 */
export function createPageLossWatch() {
  const errorLines = [];
  const signals = [];
  return {
    logger: {
      isEnabled: (name) => name === 'browser',
      log: (_name, _severity, message) => {
        if (!String(message).includes('[err]') || NOISE.test(message)) return;
        errorLines.push(String(message));
        if (errorLines.length > ERROR_LINES_KEPT) errorLines.shift();
      },
    },
    watchStopSignals() {
      for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, () => signals.push(signal));
    },
    /** Notes a renderer crash of `page`; answers a function that says whether it crashed. */
    watchPage(page) {
      let crashed = false;
      page.on('crash', () => {
        crashed = true;
      });
      return () => crashed;
    },
    /** The failure of `step` as an error that says what happened to its page. */
    explain(step, error, { crashed, browserConnected }) {
      let reason;
      if (crashed) reason = `its page's renderer crashed; Chromium's last error lines:\n${errorLines.join('\n') || '(none)'}`;
      else if (signals.length > 0) reason = `the bench was sent ${signals.join(', ')}, and Playwright closed the browser`;
      else if (!browserConnected) reason = `the browser process ended; Chromium's last error lines:\n${errorLines.join('\n') || '(none)'}`;
      else return error;
      return new Error(`${step}: ${reason}`, { cause: error });
    },
  };
}
