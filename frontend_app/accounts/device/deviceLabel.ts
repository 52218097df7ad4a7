const BROWSERS: [string, string][] = [
  ['Edg/', 'Edge'],
  ['Chrome/', 'Chrome'],
  ['Safari/', 'Safari'],
  ['Firefox/', 'Firefox'],
];

// iPhones and iPads also say "Mac OS X", so they are looked for first.
const SYSTEMS: [string[], string][] = [
  [['Windows'], 'Windows'],
  [['iPhone', 'iPad'], 'iOS'],
  [['Mac OS X'], 'macOS'],
  [['Android'], 'Android'],
  [['Linux'], 'Linux'],
];

/** "Browser on System" from a user-agent text, or the browser alone when the system is unknown. */
export function deviceLabel(userAgent: string): string {
  const browser = BROWSERS.find(([mark]) => userAgent.includes(mark))?.[1] ?? 'Browser';
  const system = SYSTEMS.find(([marks]) => marks.some((mark) => userAgent.includes(mark)))?.[1];
  return system ? `${browser} on ${system}` : browser;
}
