// @vitest-environment jsdom
// @vitest-environment-options {"url": "https://App.Quorrelstead.example/vaults"}
import { describe, expect, it } from 'vitest';
import { defaultApiOrigin } from './buildSettings';
import { getServerBase, resolveApiPath } from './client';

describe('on a hosted host name', () => {
  it('talks to the hosted service', () => {
    expect(getServerBase()).toBe(defaultApiOrigin);
    expect(resolveApiPath('/api/mindmaps')).toBe(`${defaultApiOrigin}/api/mindmaps`);
  });
});
