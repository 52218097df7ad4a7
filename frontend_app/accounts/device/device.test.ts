import { describe, expect, it } from 'vitest';
import { deviceLabel } from './deviceLabel';
import { jwtSubject } from './jwtSubject';

const part = (json: string) => Buffer.from(json).toString('base64url');

describe('jwtSubject', () => {
  it.each([
    ['a readable token', `h.${part('{"sub":"acc-1","exp":1}')}.s`, 'acc-1'],
    ['URL-safe characters in the payload', `h.${part('{"sub":"??>>","x":"ÿþ"}')}.s`, '??>>'],
    ['an empty subject', `h.${part('{"sub":""}')}.s`, null],
    ['a numeric subject', `h.${part('{"sub":7}')}.s`, null],
    ['a payload that is not Base64', 'h.%%%.s', null],
    ['a payload that is not JSON', `h.${part('not json')}.s`, null],
    ['a payload that is JSON null', `h.${part('null')}.s`, null],
    ['no second part', 'opaque', null],
    ['no token', null, null],
  ])('%s', (_name, token, subject) => {
    expect(jwtSubject(token)).toBe(subject);
  });
});

describe('deviceLabel', () => {
  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/120.0 Safari/537.36 Edg/120.0', 'Edge on Windows'],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 Version/17.0 Mobile/15E148 Safari/604.1', 'Safari on iOS'],
    ['Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X) AppleWebKit/605.1.15 Version/17.0 Safari/604.1', 'Safari on iOS'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Version/17.0 Safari/605.1.15', 'Safari on macOS'],
    ['Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 Chrome/120.0 Mobile Safari/537.36', 'Chrome on Android'],
    ['Mozilla/5.0 (X11; Linux x86_64; rv:120.0) Gecko/20100101 Firefox/120.0', 'Firefox on Linux'],
    ['Mozilla/5.0 (X11; FreeBSD amd64) Firefox/120.0', 'Firefox'],
    ['curl/8.0', 'Browser'],
  ])('%s', (userAgent, label) => {
    expect(deviceLabel(userAgent)).toBe(label);
  });
});
