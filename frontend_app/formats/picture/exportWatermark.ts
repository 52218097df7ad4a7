const FONT_FAMILY = 'ui-sans-serif, system-ui, -apple-system, sans-serif';
export const WATERMARK_ADDRESS = 'quorrelstead.example';

/** The given date, or now when it is empty or no date, as the user's locale writes it. */
export function watermarkDate(dateText: string, locale?: string): string {
  const parsed = dateText ? new Date(dateText) : null;
  const date = parsed && !Number.isNaN(parsed.getTime()) ? parsed : new Date();
  const day = new Intl.DateTimeFormat(locale, { day: '2-digit', month: '2-digit', year: 'numeric' }).format(date);
  const time = new Intl.DateTimeFormat(locale, { hour: '2-digit', minute: '2-digit' }).format(date);
  return `${day} ${time}`;
}

/** One filled path: straight edges shortened by the radius, corners as quadratic curves. */
function fillRoundedRect(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, r: number, fill: string) {
  ctx.beginPath();
  ctx.moveTo(x + r, y);
  ctx.lineTo(x + w - r, y);
  ctx.quadraticCurveTo(x + w, y, x + w, y + r);
  ctx.lineTo(x + w, y + h - r);
  ctx.quadraticCurveTo(x + w, y + h, x + w - r, y + h);
  ctx.lineTo(x + r, y + h);
  ctx.quadraticCurveTo(x, y + h, x, y + h - r);
  ctx.lineTo(x, y + r);
  ctx.quadraticCurveTo(x, y, x + r, y);
  ctx.closePath();
  ctx.fillStyle = fill;
  ctx.fill();
}

function drawGlyph(ctx: CanvasRenderingContext2D, cx: number, cy: number, g: number) {
  const disc = (radius: number, fill: string) => {
    ctx.beginPath();
    ctx.arc(cx, cy, radius, 0, Math.PI * 2);
    ctx.fillStyle = fill;
    ctx.fill();
  };
  disc(0.46 * g, '#7C3AED');
  ctx.beginPath();
  ctx.arc(cx, cy, 0.31 * g, 0, Math.PI * 2);
  ctx.strokeStyle = '#E9D5FF';
  ctx.lineWidth = Math.max(1, 0.12 * g);
  ctx.stroke();
  disc(0.13 * g, '#DDD6FE');
  ctx.strokeStyle = '#E9D5FF';
  ctx.lineWidth = Math.max(1, 0.085 * g);
  ctx.lineCap = 'round';
  ctx.beginPath();
  ctx.moveTo(cx, cy - 0.31 * g + 0.02 * g);
  ctx.lineTo(cx, cy - 0.19 * g);
  ctx.moveTo(cx + 0.31 * g - 0.02 * g, cy);
  ctx.lineTo(cx + 0.19 * g, cy);
  ctx.stroke();
}

/** The badge in the bottom-right corner and the version caption above it. */
export function drawExportWatermark(
  ctx: CanvasRenderingContext2D,
  width: number,
  height: number,
  scale: number,
  versionLabel: string,
  dateText: string,
): void {
  const s = scale;
  ctx.save();
  ctx.textBaseline = 'middle';

  ctx.font = `700 ${11 * s}px ${FONT_FAMILY}`;
  const glyph = 14 * s;
  const padX = 8 * s;
  const badgeWidth = 2 * padX + glyph + 6 * s + ctx.measureText(WATERMARK_ADDRESS).width;
  const badgeHeight = glyph + 2 * 6 * s;
  const badgeX = width - 14 * s - badgeWidth;
  const badgeY = height - 14 * s - badgeHeight;
  fillRoundedRect(ctx, badgeX, badgeY, badgeWidth, badgeHeight, 7 * s, 'rgba(2,6,23,0.72)');
  drawGlyph(ctx, badgeX + padX + glyph / 2, badgeY + badgeHeight / 2, glyph);
  ctx.fillStyle = 'rgba(255,255,255,0.92)';
  ctx.fillText(WATERMARK_ADDRESS, badgeX + padX + glyph + 6 * s, badgeY + badgeHeight / 2);

  const caption = [versionLabel, watermarkDate(dateText)].filter(Boolean).join('  ·  ');
  ctx.font = `600 ${11 * s}px ${FONT_FAMILY}`;
  const captionWidth = ctx.measureText(caption).width + 20 * s;
  const captionHeight = (11 + 12) * s;
  const captionX = width - 14 * s - captionWidth;
  const captionY = Math.max(14 * s, badgeY - captionHeight - 8 * s);
  fillRoundedRect(ctx, captionX, captionY, captionWidth, captionHeight, 6 * s, 'rgba(0,0,0,0.50)');
  ctx.fillStyle = 'rgba(255,255,255,0.82)';
  ctx.fillText(caption, captionX + 10 * s, captionY + captionHeight / 2);
  ctx.restore();
}
