export type ChangeKind = 'feature' | 'improvement' | 'fix';

export interface ChangelogItem {
  kind: ChangeKind;
  title: string;
  desc: string;
}

export interface ChangelogEntry {
  version: string;
  /** Calendar day as year-month-day. */
  date: string;
  highlights: string;
  items: ChangelogItem[];
}

export const appVersion = '0.6.9';

const feature = (title: string, desc: string): ChangelogItem => ({ kind: 'feature', title, desc });
const improvement = (title: string, desc: string): ChangelogItem => ({ kind: 'improvement', title, desc });
const fix = (title: string, desc: string): ChangelogItem => ({ kind: 'fix', title, desc });

/** The release notes built into the page, newest first. */
export const changelogEntries: readonly ChangelogEntry[] = [
  {
    version: '0.6.9',
    date: '2026-10-07',
    highlights: 'Pictures in three sizes, and hand-placed nodes stay where you put them.',
    items: [
      feature('Picture sizes', 'Show a picture on a node small, medium or large.'),
      improvement('Hand-placed nodes', 'Nodes you dragged into place keep their position when the map changes around them.'),
      improvement('Faster large maps', 'Maps with thousands of nodes draw and scroll more smoothly.'),
      fix('Picture previews', 'Pictures no longer flicker while a map is loading.'),
      fix('Undo after a drag', 'Undo puts a dragged node back exactly where it was.'),
    ],
  },
  {
    version: '0.6.6',
    date: '2026-09-28',
    highlights: 'PDFs attached to a board are stored properly again, and typed text stays on its node in Safari.',
    items: [
      fix('Board PDFs', 'PDFs attached to an evidence board are stored and shown again.'),
      fix('Typing in Safari', 'Text typed into a node in Safari stays on that node.'),
    ],
  },
  {
    version: '0.6.5',
    date: '2026-09-15',
    highlights: 'PNG and PDF exports contain the whole map.',
    items: [fix('Whole-map exports', 'PNG and PDF exports include every node, not only the part on screen.')],
  },
  {
    version: '0.6.3',
    date: '2026-09-15',
    highlights: 'Exporting works in the desktop apps: PNG, PDF and every file format open a Save dialog.',
    items: [fix('Desktop exports', 'Every export in the desktop apps opens a Save dialog.')],
  },
  {
    version: '0.6.2',
    date: '2026-09-13',
    highlights: 'Desktop apps for Windows, macOS and Linux: sign in with Google or Microsoft, cloud-only, and attachments fixed.',
    items: [
      feature('Desktop sign-in', 'Sign in to the desktop apps with Google or Microsoft through your browser.'),
      improvement('Cloud-only desktop apps', 'The desktop apps keep your vaults on the service, like the web app.'),
      fix('Desktop attachments', 'Files attached in the desktop apps upload and open again.'),
      fix('Window size', 'The desktop window remembers a sensible size on first start.'),
      fix('Sign-in return', 'Coming back from the browser after sign-in no longer needs a second click.'),
    ],
  },
  {
    version: '0.6.1',
    date: '2026-09-13',
    highlights: 'Sign in with Microsoft, and desktop apps for Windows, macOS and Linux rebuilt on this release.',
    items: [
      feature('Microsoft sign-in', 'Sign in with a Microsoft account.'),
      improvement('Rebuilt desktop apps', 'The desktop apps are built from this release.'),
    ],
  },
  {
    version: '0.6.0',
    date: '2026-09-13',
    highlights: 'Sign in with Google, stay signed in on devices you trust, and exports that come back exactly as they left.',
    items: [
      feature('Google sign-in', 'Sign in with a Google account and choose a vault passphrase.'),
      feature('Trusted devices', 'Remember a browser so it unlocks without your passphrase; forget it any time in Settings.'),
      feature('Faithful exports', 'A map exported and imported again comes back exactly as it left.'),
      improvement('Unlock screen', 'The unlock screen says why it asks and what remembering a device means.'),
      improvement('Settings layout', 'Account settings are grouped into clear sections.'),
      fix('Session refresh', 'Several tabs refreshing at once no longer sign you out.'),
      fix('Long titles', 'Very long vault titles are shortened in the list instead of overflowing.'),
      fix('Import of old files', 'Older export files import without losing notes.'),
    ],
  },
  {
    version: '0.5.6',
    date: '2026-09-07',
    highlights: 'Two storage fixes, a canvas colour the whole editor follows, and a settings menu that finally matches the desktop apps.',
    items: [
      feature('Canvas colour', 'Pick a canvas colour; toolbars and panels follow it.'),
      improvement('Settings menu', 'The settings menu matches the desktop apps.'),
      improvement('Storage summary', 'See how much space each vault and its files take.'),
      improvement('Toolbar tooltips', 'Every toolbar button explains itself.'),
      fix('Version pruning', 'Old versions beyond the limit are removed together with their keys.'),
      fix('Storage totals', 'Storage totals count attached files.'),
      fix('Dark theme contrast', 'Muted text is easier to read in the dark theme.'),
      fix('Search focus', 'The search field keeps focus while results update.'),
      fix('Note scrolling', 'Long notes scroll inside their panel.'),
    ],
  },
  {
    version: '0.5.5',
    date: '2026-09-05',
    highlights: 'A toolbar that comes in three sizes, and nodes that can link to another vault.',
    items: [
      feature('Toolbar sizes', 'Choose a compact, normal or large toolbar.'),
      feature('Vault links', 'Link a node to another of your vaults and open it with one click.'),
      improvement('Keyboard help', 'The shortcut list groups keys by what they do.'),
      improvement('Colour picker', 'Recently used colours stay at hand.'),
      improvement('Icon search', 'Find node icons by name.'),
      fix('Fold state', 'Folded branches stay folded after a reload.'),
      fix('Touch selection', 'A tap selects a node without opening the editor.'),
      fix('Label colours', 'Label colours show in the vault list again.'),
    ],
  },
  {
    version: '0.5.3',
    date: '2026-09-02',
    highlights: 'Put pictures on your nodes — they show on the map itself, not behind a dialog.',
    items: [
      feature('Node pictures', 'Add a picture to a node; it shows on the map.'),
      improvement('Paste pictures', 'Paste a picture from the clipboard onto the selected node.'),
      fix('Picture export', 'Pictures appear in PNG and PDF exports.'),
      fix('Picture removal', 'Removing a picture also removes its stored file.'),
    ],
  },
  {
    version: '0.5.2',
    date: '2026-09-01',
    highlights: 'Notes become a live-Markdown editor, and changing your password works again.',
    items: [
      feature('Live Markdown notes', 'Notes format as you type, with headings, lists and links.'),
      fix('Password change', 'Changing the password re-encrypts every title, note and file key again.'),
      fix('Note links', 'Links in notes open in a new tab.'),
    ],
  },
  {
    version: '0.5.1',
    date: '2026-09-01',
    highlights: 'Publish under your own brand, in light or dark, on a page that loads in a blink.',
    items: [
      feature('Your own brand', 'Published maps can carry your logo and tagline.'),
      feature('Light or dark pages', 'Choose the theme of a published map.'),
      improvement('Faster public pages', 'Published maps load in a fraction of the time.'),
      fix('Embedded maps', 'Embedded maps fit the frame they are placed in.'),
      fix('Publish status', 'The publish dialog shows when a page is ready.'),
    ],
  },
  {
    version: '0.5.0',
    date: '2026-08-31',
    highlights: 'Publish a map to a public page anyone can open — and embed it anywhere.',
    items: [
      feature('Publishing', 'Publish a map as a public page; the app says clearly that it is no longer encrypted.'),
      feature('Embedding', 'Embed a published map in any web page.'),
      improvement('Unpublish', 'Unpublishing removes the public page and its files at once.'),
      fix('Share expiry', 'Expired shares say so instead of failing silently.'),
    ],
  },
  {
    version: '0.4.2',
    date: '2026-08-31',
    highlights: 'Sharing is easier to reach, easier to read, and easier to get right.',
    items: [
      improvement('Share button', 'Sharing is one click from the editor toolbar.'),
      improvement('Share list', 'Active shares show their expiry and hint at a glance.'),
      improvement('Passphrase helper', 'Generate a strong share passphrase with one click.'),
      improvement('Recipient page', 'The recipient page explains what to do next.'),
      fix('Share files', 'Files attached to a shared map open for the recipient.'),
      fix('Revoking', 'A revoked share stops working at once.'),
      fix('Share names', 'Share names keep their spaces.'),
    ],
  },
  {
    version: '0.4.0',
    date: '2026-08-13',
    highlights: 'Message support directly from the app, and get replies in your new inbox.',
    items: [
      feature('Support messages', 'Write to support from the app; messages are end-to-end encrypted.'),
      feature('Inbox', 'Replies arrive in an inbox in the vault list.'),
      improvement('Unread badge', 'The inbox shows how many replies are unread.'),
      fix('Message order', 'Messages are listed oldest first in a conversation.'),
    ],
  },
  {
    version: '0.3.37',
    date: '2026-07-12',
    highlights: 'Behind-the-scenes reliability improvements.',
    items: [improvement('Reliability', 'Saving and loading recover better from short connection losses.')],
  },
  {
    version: '0.3.36',
    date: '2026-07-12',
    highlights: 'Fixed account registration on the hosted app.',
    items: [fix('Registration', 'Creating an account on the hosted app works again.')],
  },
  {
    version: '0.3.34',
    date: '2026-06-26',
    highlights: 'A unified, mobile-friendly settings hub with your profile and a feedback form.',
    items: [
      feature('Settings hub', 'All settings in one dialog with a side bar of sections.'),
      feature('Profile', 'Add your name and a contact address to your account.'),
      feature('Feedback form', 'Send us a message, with screenshots, from the Help tab.'),
      improvement('Phone layout', 'The settings fill the screen on phones.'),
      fix('Auto-logout', 'The inactivity limit is kept between visits.'),
    ],
  },
  {
    version: '0.3.31',
    date: '2026-05-20',
    highlights: 'Evidence Board, voice notes, offline mode, and more.',
    items: [
      feature('Evidence Board', 'Pin cards, pictures and PDFs on a canvas and connect them with strings.'),
      feature('Voice notes', 'Record a voice note on a node.'),
      feature('Offline mode', 'The installed web app opens your vaults without a connection and syncs later.'),
      feature('Attachments', 'Attach files to nodes; they are encrypted before upload.'),
      improvement('Vault list', 'Previews of your maps in the vault list.'),
      improvement('Search', 'Search vaults by name, note or label.'),
      improvement('Autosave', 'Changes save a second after you stop typing.'),
      fix('Large maps', 'Large maps no longer freeze the page while loading.'),
      fix('Undo', 'Undo works after renaming a node.'),
      fix('Dark theme', 'Dialogs follow the dark theme.'),
    ],
  },
];
