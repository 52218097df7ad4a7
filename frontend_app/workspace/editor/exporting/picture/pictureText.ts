import { TEXT_FONT_FAMILY } from '../../core/layout';

export type FontWeight = number | 'normal' | 'bold';
type Anchor = 'start' | 'middle' | 'end';
/** The drawing's text baselines: the glyphs' own, or centred on the middle of the small letters. */
export type Baseline = 'alphabetic' | 'middle';

const ALIGN: Record<Anchor, CanvasTextAlign> = { start: 'left', middle: 'center', end: 'right' };

/**
 * Writes the drawing's texts on a canvas as its SVG places them. The canvas
 * parses a font each time one is set, so a font is set only when it changes,
 * and the middle baseline (half the height of an "x" above the glyphs'
 * baseline) is measured once per font.
 */
export class PictureText {
  private font = '';
  private size = 0;
  private weight: FontWeight = 'normal';
  private readonly halfXHeights = new Map<string, number>();

  constructor(private readonly ctx: CanvasRenderingContext2D) {
    ctx.textBaseline = 'alphabetic';
  }

  private use(size: number, weight: FontWeight): string {
    if (size !== this.size || weight !== this.weight) {
      this.font = `${weight} ${size}px ${TEXT_FONT_FAMILY}`;
      this.ctx.font = this.font;
      this.size = size;
      this.weight = weight;
    }
    return this.font;
  }

  private halfXHeight(font: string): number {
    let half = this.halfXHeights.get(font);
    if (half === undefined) {
      half = this.ctx.measureText('x').actualBoundingBoxAscent / 2;
      this.halfXHeights.set(font, half);
    }
    return half;
  }

  /** The baseline's height for a text placed at `y` on the given baseline. */
  private baselineY(font: string, y: number, baseline: Baseline): number {
    return baseline === 'middle' ? y + this.halfXHeight(font) : y;
  }

  write(text: string, x: number, y: number, size: number, weight: FontWeight, colour: string, anchor: Anchor = 'start', baseline: Baseline = 'alphabetic'): void {
    if (text === '') return;
    const font = this.use(size, weight);
    this.ctx.textAlign = ALIGN[anchor];
    this.ctx.fillStyle = colour;
    this.ctx.fillText(text, x, this.baselineY(font, y, baseline));
  }

  /** A text from `x` with a line under it, as a link is shown. */
  writeUnderlined(text: string, x: number, y: number, size: number, weight: FontWeight, colour: string, baseline: Baseline): void {
    if (text === '') return;
    this.write(text, x, y, size, weight, colour, 'start', baseline);
    const font = this.use(size, weight);
    const width = this.ctx.measureText(text).width;
    const under = this.baselineY(font, y, baseline) + size * 0.12;
    this.ctx.fillRect(x, under, width, Math.max(0.5, size / 14));
  }

  /** The extent of a text placed as `write` places it, in the drawing's units. */
  extent(text: string, x: number, y: number, size: number, weight: FontWeight, anchor: Anchor, baseline: Baseline) {
    const font = this.use(size, weight);
    const metrics = this.ctx.measureText(text);
    const baselineY = this.baselineY(font, y, baseline);
    const left = anchor === 'start' ? x : anchor === 'middle' ? x - metrics.width / 2 : x - metrics.width;
    return {
      x: left,
      y: baselineY - metrics.fontBoundingBoxAscent,
      width: metrics.width,
      height: metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent,
    };
  }
}
