import Beasties from 'beasties';
import { createServer, type Plugin, type Rollup } from 'vite';
import { DEFAULT_PRIMARY_COLOR } from '../stores/themeStore';
import { SET_ASIDE_STYLE, settleWrittenSignInPage } from './prerenderedSignIn';

const EMPTY_ROOT = '<div id="root" class="h-full"></div>';

/** Renders the sign-in page with the app's own modules, loaded through a short-lived Vite server. */
async function renderSignInMarkup(appRoot: string): Promise<string> {
  const server = await createServer({
    configFile: false,
    root: appRoot,
    logLevel: 'error',
    appType: 'custom',
    server: { middlewareMode: true, hmr: false, ws: false },
  });
  try {
    const { renderSignInPage } = (await server.ssrLoadModule('/app/prerender/renderSignInPage.tsx')) as {
      renderSignInPage: () => Promise<string>;
    };
    return await renderSignInPage();
  } finally {
    await server.close();
  }
}

/** The HTML with the sign-in page in `#root` and, before the style sheet, the script that decides whether it stays. */
export function withSignInPage(html: string, markup: string): string {
  if (!html.includes(EMPTY_ROOT) || !html.includes('</title>')) throw new Error('index.html has no empty #root or no title to write the sign-in page after');
  const settle = `<style>${SET_ASIDE_STYLE}</style>\n    <script>(${settleWrittenSignInPage.toString()})(${JSON.stringify(DEFAULT_PRIMARY_COLOR)});</script>`;
  // Replacer functions: the markup is text, never a replacement pattern.
  return html.replace('</title>', () => `</title>\n    ${settle}`).replace(EMPTY_ROOT, () => `${EMPTY_ROOT.slice(0, -'</div>'.length)}${markup}</div>`);
}

/** Style sheets answered from the bundle being written, which is not on disk yet. */
class BundleBeasties extends Beasties {
  constructor(private readonly bundle: Rollup.OutputBundle) {
    // The light palette too: the head script puts it on for light-theme users before the style sheet arrives.
    super({ path: '/', publicPath: '/', preload: 'media', pruneSource: false, reduceInlineStyles: false, logLevel: 'warn', allowRules: [':root.light'] });
  }

  override async getCssAsset(href: string): Promise<string | undefined> {
    const asset = this.bundle[href.replace(/^\//, '')];
    return asset?.type === 'asset' ? String(asset.source) : undefined;
  }
}

/**
 * Inlines the rules the written page uses and lets the full style sheet load without holding up
 * the first paint; pages other than the written one wait for it (`styleSheetsReady`).
 */
async function withCriticalStyles(html: string, bundle: Rollup.OutputBundle): Promise<string> {
  return new BundleBeasties(bundle).process(html);
}

/**
 * Writes the sign-in page and the styles it uses into the built index.html, so that its first paint
 * needs the HTML only; the application then hydrates it.
 */
export function prerenderSignIn(appRoot: string): Plugin {
  return {
    name: 'quorrelstead-prerender-sign-in',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      async handler(html, { bundle }) {
        const written = withSignInPage(html, await renderSignInMarkup(appRoot));
        return bundle ? withCriticalStyles(written, bundle) : written;
      },
    },
  };
}
