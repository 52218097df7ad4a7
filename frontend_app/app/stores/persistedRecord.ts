import { createJSONStorage, type PersistOptions } from 'zustand/middleware';

/** Checks one persisted field; a field that fails keeps its default. */
export type FieldCheck = (value: unknown) => boolean;

export const isText: FieldCheck = (v) => typeof v === 'string';
export const isTextOrNull: FieldCheck = (v) => v === null || typeof v === 'string';
export const isBoolean: FieldCheck = (v) => typeof v === 'boolean';
export const isBooleanOrNull: FieldCheck = (v) => v === null || typeof v === 'boolean';
export const oneOf =
  (...values: readonly unknown[]): FieldCheck =>
  (v) =>
    values.includes(v);
export const isTextList: FieldCheck = (v) => Array.isArray(v) && v.every((item) => typeof item === 'string');

/**
 * Persist options shared by every store: JSON in local storage under `name`, record version 0,
 * and only the listed fields are written. A stored field of the wrong kind is dropped, so a damaged
 * record never reaches the page; a record of another version or one that does not parse is left
 * unapplied by the middleware itself.
 */
export function persistedRecord<S extends object>(
  name: string,
  fields: { [K in keyof S]?: FieldCheck },
): PersistOptions<S, Partial<S>> {
  const names = Object.keys(fields) as (keyof S)[];
  return {
    name,
    version: 0,
    storage: createJSONStorage(() => localStorage),
    partialize: (state) => {
      const out: Partial<S> = {};
      for (const key of names) out[key] = state[key];
      return out;
    },
    merge: (persisted, current) => {
      if (typeof persisted !== 'object' || persisted === null || Array.isArray(persisted)) return current;
      const stored = persisted as Record<string, unknown>;
      const next = { ...current };
      for (const key of names) {
        const check = fields[key]!;
        if (Object.prototype.hasOwnProperty.call(stored, key) && check(stored[key as string])) {
          next[key] = stored[key as string] as S[keyof S];
        }
      }
      return next;
    },
  };
}
