import { exportVariableResolver } from '../../../../formats/picture/exportCssVars';

/**
 * The drawing's colours are written with the page's style variables in them;
 * a canvas needs plain colours. Each distinct colour is resolved once.
 */
export class PictureColours {
  private readonly resolved = new Map<string, string>();
  private readonly resolver = exportVariableResolver();

  /** The canvas background: the page's canvas colour. */
  get background(): string {
    return this.resolver.background;
  }

  of(colour: string): string {
    let plain = this.resolved.get(colour);
    if (plain === undefined) {
      plain = this.resolver.resolve(colour);
      this.resolved.set(colour, plain);
    }
    return plain;
  }
}
