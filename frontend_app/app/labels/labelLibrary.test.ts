import { describe, expect, it, vi } from 'vitest';
import type { AccountSettings } from '../api/settingsApi';
import { createLabelLibraryStore, LABELS_STORAGE_KEY } from './labelLibraryStore';
import { cleanLabels, DEFAULT_LABEL_COLOURS, normaliseLabelColour, withLabel, withLabelColour } from './labelList';

class MemoryStorage implements Storage {
  private items = new Map<string, string>();
  get length() {
    return this.items.size;
  }
  clear() {
    this.items.clear();
  }
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  key(index: number) {
    return [...this.items.keys()][index] ?? null;
  }
  removeItem(key: string) {
    this.items.delete(key);
  }
  setItem(key: string, value: string) {
    this.items.set(key, value);
  }
}

describe('cleaning a stored list', () => {
  it.each([
    ['not an array', { name: 'a' }, []],
    ['JSON null', null, []],
    [
      'entries that are not objects or have no text name are skipped',
      [1, 'x', null, { color: '#111111' }, { name: 5 }, { name: 'ok', color: '#123abc' }],
      [{ name: 'ok', color: '#123abc' }],
    ],
    [
      'names trimmed and lower-cased; blank and repeated names skipped',
      [{ name: '  Urgent ' }, { name: '   ' }, { name: 'URGENT' }, { name: 'Later' }],
      [
        { name: 'urgent', color: DEFAULT_LABEL_COLOURS[0] },
        { name: 'later', color: DEFAULT_LABEL_COLOURS[1] },
      ],
    ],
    [
      'a bad colour takes the default of its place in the cleaned list',
      [{ name: 'first', color: '#000000' }, { name: 'first' }, { name: 'b', color: '#abc' }, { name: 'c', color: 'red' }],
      [
        { name: 'first', color: '#000000' },
        { name: 'b', color: DEFAULT_LABEL_COLOURS[1] },
        { name: 'c', color: DEFAULT_LABEL_COLOURS[2] },
      ],
    ],
    ['six-digit colours in capitals become lower case', [{ name: 'a', color: '#ABCDEF' }], [{ name: 'a', color: '#abcdef' }]],
  ])('%s', (_case, stored, expected) => {
    expect(cleanLabels(stored)).toEqual(expected);
  });

  it('defaults wrap around after eight labels', () => {
    const nine = Array.from({ length: 9 }, (_, i) => ({ name: `l${i}` }));
    expect(cleanLabels(nine)[8].color).toBe(DEFAULT_LABEL_COLOURS[0]);
  });
});

describe('changing the list', () => {
  it.each([
    ['#A0B1C2', '#a0b1c2'],
    ['#fff', '#7c3aed'],
    ['purple', '#7c3aed'],
    ['#12345g', '#7c3aed'],
  ])('colour %s is stored as %s', (given, stored) => {
    expect(normaliseLabelColour(given, '#7c3aed')).toBe(stored);
    expect(withLabelColour([{ name: 'a', color: '#000000' }], 'a', given)).toEqual([{ name: 'a', color: stored }]);
  });

  it('adds a trimmed lower-case name once, with the default colour of its place when none is valid', () => {
    let labels = withLabel([], '  Mixed Case ');
    labels = withLabel(labels, 'MIXED case', '#ffffff');
    labels = withLabel(labels, 'second', '#abc');
    expect(labels).toEqual([
      { name: 'mixed case', color: DEFAULT_LABEL_COLOURS[0] },
      { name: 'second', color: DEFAULT_LABEL_COLOURS[1] },
    ]);
    expect(withLabel(labels, '   ')).toBe(labels);
  });
});

function library(settings: Partial<AccountSettings> | Error, storage = new MemoryStorage()) {
  let answer: (value: AccountSettings) => void = () => undefined;
  let refuse: (error: Error) => void = () => undefined;
  const getSettings = vi.fn(
    () =>
      new Promise<AccountSettings>((resolve, reject) => {
        answer = resolve;
        refuse = reject;
      }),
  );
  const updateSettings = vi.fn(async () => ({}) as AccountSettings);
  const store = createLabelLibraryStore({ settings: { getSettings, updateSettings }, storage: () => storage });
  const answerFetch = async () => {
    if (settings instanceof Error) refuse(settings);
    else answer(settings as AccountSettings);
    await vi.waitFor(() => expect(store.getState().loaded).toBe(true));
  };
  return { store, storage, getSettings, updateSettings, answerFetch };
}

const localCopy = (storage: Storage) => JSON.parse(storage.getItem(LABELS_STORAGE_KEY) ?? 'null');

describe('the library with its local and service copies', () => {
  it('in local mode reads the local copy, never asks the service, and stores every change locally', () => {
    const storage = new MemoryStorage();
    storage.setItem(LABELS_STORAGE_KEY, JSON.stringify([{ name: 'Home', color: '#ABCDEF' }]));
    const { store, getSettings, updateSettings } = library({}, storage);
    store.getState().start('local', 'ana');
    expect(store.getState().labels).toEqual([{ name: 'home', color: '#abcdef' }]);
    store.getState().addLabel('Work', '#112233');
    store.getState().removeLabel('home');
    expect(localCopy(storage)).toEqual([{ name: 'work', color: '#112233' }]);
    expect(getSettings).not.toHaveBeenCalled();
    expect(updateSettings).not.toHaveBeenCalled();
  });

  it.each([['server' as const], [null]])('with mode %s the service copy replaces a larger local copy and changes are pushed', async (mode) => {
    const storage = new MemoryStorage();
    storage.setItem(LABELS_STORAGE_KEY, JSON.stringify([{ name: 'a' }, { name: 'b' }, { name: 'c' }]));
    const { store, updateSettings, answerFetch } = library({ user_labels_json: '[{"name":"Remote","color":"#ABC"}]' }, storage);
    store.getState().start(mode, 'ana');
    expect(store.getState().labels).toHaveLength(3);
    await answerFetch();
    expect(store.getState().labels).toEqual([{ name: 'remote', color: DEFAULT_LABEL_COLOURS[0] }]);
    expect(localCopy(storage)).toEqual([{ name: 'remote', color: DEFAULT_LABEL_COLOURS[0] }]);
    expect(updateSettings).not.toHaveBeenCalled();

    store.getState().updateLabelColor('remote', '#00FF00');
    expect(updateSettings).toHaveBeenLastCalledWith({ user_labels_json: '[{"name":"remote","color":"#00ff00"}]' });
  });

  it('a change made while the fetch runs is kept locally but not pushed', async () => {
    const { store, storage, updateSettings, answerFetch } = library({ user_labels_json: null });
    store.getState().start('server', 'ana');
    store.getState().addLabel('early');
    expect(updateSettings).not.toHaveBeenCalled();
    expect(localCopy(storage)).toEqual([{ name: 'early', color: DEFAULT_LABEL_COLOURS[0] }]);
    await answerFetch();
    // No service copy: what the window had stands.
    expect(store.getState().labels).toEqual([{ name: 'early', color: DEFAULT_LABEL_COLOURS[0] }]);
  });

  it.each([
    ['a failed fetch', new Error('offline')],
    ['unparsable service text', { user_labels_json: '{not json' }],
  ])('%s keeps the local copy and still counts as loaded', async (_case, answer) => {
    const storage = new MemoryStorage();
    storage.setItem(LABELS_STORAGE_KEY, '[{"name":"kept","color":"#123456"}]');
    const { store, updateSettings, answerFetch } = library(answer, storage);
    store.getState().start('server', 'ana');
    await answerFetch();
    expect(store.getState().labels).toEqual([{ name: 'kept', color: '#123456' }]);
    updateSettings.mockRejectedValueOnce(new Error('offline'));
    store.getState().addLabel('new');
    expect(updateSettings).toHaveBeenCalledTimes(1);
    expect(store.getState().labels.map((label) => label.name)).toEqual(['kept', 'new']);
  });

  it('unreadable local data starts an empty library; one start per mode and user', () => {
    const storage = new MemoryStorage();
    storage.setItem(LABELS_STORAGE_KEY, '{broken');
    const { store, getSettings } = library({}, storage);
    store.getState().start('server', 'ana');
    store.getState().start('server', 'ana');
    expect(store.getState().labels).toEqual([]);
    expect(getSettings).toHaveBeenCalledTimes(1);
    store.getState().start('server', 'ben');
    expect(getSettings).toHaveBeenCalledTimes(2);
  });
});
