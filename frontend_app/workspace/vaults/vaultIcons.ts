import './vaultIcons.css';

export type VaultIconName = 'open' | 'pencil' | 'share' | 'history' | 'save' | 'trash';

/**
 * The classes that draw an action icon of the vault list before an element's content, in its
 * text colour (see vaultIcons.css). A long list draws many of them while it scrolls: as a glyph
 * the icon costs far less to lay out, paint and composite than inline SVG or a masked box, and as
 * part of its button it costs no element of its own.
 */
export const vaultIconClass = (name: VaultIconName) => `vault-icon vault-icon--${name}`;
