/** The five procedural background textures, each drawn once into a 120 × 120 tile. */

export const TEXTURE_TILE = 120;

/** A linear congruential generator: the same seed always gives the same sequence. */
export function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(1664525, state) + 1013904223) >>> 0;
    return state / 4294967296;
  };
}

type Paint = (ctx: CanvasRenderingContext2D) => void;

function disc(ctx: CanvasRenderingContext2D, x: number, y: number, radius: number, fill: string) {
  ctx.fillStyle = fill;
  ctx.beginPath();
  ctx.arc(x, y, radius, 0, Math.PI * 2);
  ctx.fill();
}

function cork(seed: number, base: string, grain: (k: number, alpha: number) => string, kRange: number, baseAlpha: number, speck: string): Paint {
  return (ctx) => {
    const random = seededRandom(seed);
    ctx.fillStyle = base;
    ctx.fillRect(0, 0, TEXTURE_TILE, TEXTURE_TILE);
    for (let i = 0; i < 380; i += 1) {
      const x = random() * TEXTURE_TILE;
      const y = random() * TEXTURE_TILE;
      const rx = random() * 2.5 + 0.4;
      const ry = random() * 1.4 + 0.4;
      const rotation = random() * Math.PI;
      const k = Math.floor(random() * kRange);
      ctx.fillStyle = grain(k, baseAlpha + random() * 0.4);
      ctx.beginPath();
      ctx.ellipse(x, y, rx, ry, rotation, 0, Math.PI * 2);
      ctx.fill();
    }
    for (let i = 0; i < 90; i += 1) {
      const x = random() * TEXTURE_TILE;
      const y = random() * TEXTURE_TILE;
      const radius = random() * 1.2 + 0.3;
      disc(ctx, x, y, radius, `rgba(${speck}, ${0.18 + random() * 0.22})`);
    }
  };
}

const chalkboard: Paint = (ctx) => {
  const random = seededRandom(303);
  ctx.fillStyle = '#263d2b';
  ctx.fillRect(0, 0, TEXTURE_TILE, TEXTURE_TILE);
  for (let i = 0; i < 240; i += 1) {
    const x = random() * TEXTURE_TILE;
    const y = random() * TEXTURE_TILE;
    const radius = random() * 0.9 + 0.2;
    disc(ctx, x, y, radius, `rgba(240, 240, 234, ${0.03 + random() * 0.11})`);
  }
  for (let i = 0; i < 7; i += 1) {
    const a = random() * TEXTURE_TILE;
    const b = random() * TEXTURE_TILE;
    const dx = (random() - 0.5) * 55;
    const dy = (random() - 0.5) * 18;
    ctx.strokeStyle = `rgba(240, 240, 234, ${0.04 + random() * 0.06})`;
    ctx.lineWidth = random() * 2 + 0.4;
    ctx.beginPath();
    ctx.moveTo(a, b);
    ctx.lineTo(a + dx, b + dy);
    ctx.stroke();
  }
};

const agedPaper: Paint = (ctx) => {
  const random = seededRandom(404);
  ctx.fillStyle = '#f2e8d0';
  ctx.fillRect(0, 0, TEXTURE_TILE, TEXTURE_TILE);
  ctx.strokeStyle = 'rgba(176,148,96,0.12)';
  ctx.lineWidth = 0.6;
  for (const y of [20, 40, 60, 80, 100]) {
    ctx.beginPath();
    ctx.moveTo(0, y);
    ctx.lineTo(TEXTURE_TILE, y);
    ctx.stroke();
  }
  for (let i = 0; i < 90; i += 1) {
    const x = random() * TEXTURE_TILE;
    const y = random() * TEXTURE_TILE;
    const radius = random() * 3 + 0.5;
    const fill = random() > 0.5 ? `rgba(242, 212, 148, ${0.05 + random() * 0.08})` : `rgba(155, 128, 78, ${0.04 + random() * 0.07})`;
    disc(ctx, x, y, radius, fill);
  }
};

const blueprint: Paint = (ctx) => {
  ctx.fillStyle = '#0c1e3a';
  ctx.fillRect(0, 0, TEXTURE_TILE, TEXTURE_TILE);
  ctx.strokeStyle = 'rgba(100,162,255,0.22)';
  ctx.lineWidth = 0.6;
  for (let at = 0; at <= TEXTURE_TILE; at += 40) {
    ctx.beginPath();
    ctx.moveTo(at, 0);
    ctx.lineTo(at, TEXTURE_TILE);
    ctx.moveTo(0, at);
    ctx.lineTo(TEXTURE_TILE, at);
    ctx.stroke();
  }
  ctx.strokeStyle = 'rgba(155,205,255,0.38)';
  ctx.lineWidth = 0.7;
  for (let x = 0; x <= TEXTURE_TILE; x += 40) {
    for (let y = 0; y <= TEXTURE_TILE; y += 40) {
      ctx.beginPath();
      ctx.moveTo(x - 3.5, y);
      ctx.lineTo(x + 3.5, y);
      ctx.moveTo(x, y - 3.5);
      ctx.lineTo(x, y + 3.5);
      ctx.stroke();
    }
  }
};

export const texturePainters: Record<string, Paint> = {
  cork: cork(101, '#c49a6c', (k, a) => `rgba(${80 - k}, ${48 - k}, 18, ${a})`, 45, 0.3, '222, 178, 108'),
  'cork-dark': cork(202, '#8b5e3c', (k, a) => `rgba(${50 - k}, ${28 - k}, 8, ${a})`, 30, 0.4, '160, 108, 68'),
  chalkboard,
  'aged-paper': agedPaper,
  blueprint,
};

/** A texture's tile on its own canvas, or null for an id that is not one of the five. */
export function paintTextureTile(id: string): HTMLCanvasElement | null {
  const paint = Object.hasOwn(texturePainters, id) ? texturePainters[id] : undefined;
  if (!paint || typeof document === 'undefined') return null;
  const tile = document.createElement('canvas');
  tile.width = TEXTURE_TILE;
  tile.height = TEXTURE_TILE;
  const ctx = tile.getContext('2d');
  if (!ctx) return null;
  paint(ctx);
  return tile;
}
