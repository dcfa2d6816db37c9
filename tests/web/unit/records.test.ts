// The page's record types held against the backend's own replies in tests/data/page_records/,
// which the backend's tests check against its commands: a key renamed on one side fails here
// or there. The shapes below are checked by the compiler against the record types.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import {
  CONTENT_TYPES,
  TEXT_INSERTION_MODES,
  type BackendStatus,
  type ClipDetail,
  type ClipListItem,
  type DesktopSettingsView,
} from '../../../src/app/web/src/model/records';

type Kind = 'string' | 'number' | 'boolean' | 'string|null' | 'number|null' | readonly string[];

/** The kind a record field of type T must have; a union of texts is the list of its values. */
type KindOf<T> = [T] extends [boolean]
  ? 'boolean'
  : [T] extends [number]
    ? 'number'
    : [T] extends [string]
      ? string extends T
        ? 'string'
        : readonly T[]
      : [T] extends [string | null]
        ? 'string|null'
        : [T] extends [number | null]
          ? 'number|null'
          : never;

/** Every field of the record with its kind, no field more (an optional one by its kind when given). */
type Shape<T> = { readonly [K in keyof T]-?: KindOf<Exclude<T[K], undefined>> };

const CLIP_LIST_ITEM: Shape<ClipListItem> = {
  id: 'number',
  contentType: CONTENT_TYPES,
  textPreview: 'string',
  isFavorite: 'boolean',
  isLocked: 'boolean',
  createdAt: 'string',
  copiedFromApp: 'string|null',
  copiedFromAppIcon: 'string|null',
};

/** A detail that the backend cut carries fullTextLength; any other has the first 15 keys only. */
const CUT_CLIP_DETAIL: Shape<ClipDetail> = {
  id: 'number',
  sourceId: 'string|null',
  contentType: CONTENT_TYPES,
  textPreview: 'string',
  fullText: 'string|null',
  richTextHtml: 'string|null',
  imageDataUrl: 'string|null',
  imageWidth: 'number|null',
  imageHeight: 'number|null',
  isFavorite: 'boolean',
  isLocked: 'boolean',
  createdAt: 'string',
  byteSize: 'number',
  copiedFromApp: 'string|null',
  copiedFromAppIcon: 'string|null',
  fullTextLength: 'number',
};

const CLIP_DETAIL = Object.fromEntries(Object.entries(CUT_CLIP_DETAIL).filter(([key]) => key !== 'fullTextLength'));

const BACKEND_STATUS: Shape<BackendStatus> = {
  databasePath: 'string',
  totalClips: 'number',
  listenerMode: 'string',
  pollIntervalMs: 'number',
  historyStatus: 'string',
  importedHistoryItems: 'number',
};

const DESKTOP_SETTINGS: Shape<DesktopSettingsView> = {
  backgroundModeEnabled: 'boolean',
  shortcut: 'string',
  darkModeEnabled: 'boolean',
  themePreset: 'string',
  launchOnStartupEnabled: 'boolean',
  sensitiveClipsEnabled: 'boolean',
  autoLockSensitiveClips: 'boolean',
  hasMasterPassword: 'boolean',
  windowsBiometricEnabled: 'boolean',
  clipExpiryEnabled: 'boolean',
  clipExpiryDays: 'number',
  clipStorageLimit: 'number',
  compactModeEnabled: 'boolean',
  keepWindowOpenAfterPaste: 'boolean',
  textInsertionMode: TEXT_INSERTION_MODES,
  appOriginTrackingEnabled: 'boolean',
  language: 'string',
  clipFilter: 'string',
};

const FIXTURE_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../data/page_records');

function fixture(name: string): unknown {
  return JSON.parse(readFileSync(path.join(FIXTURE_DIR, name), 'utf8'));
}

function hasKind(value: unknown, kind: Kind): boolean {
  switch (kind) {
    case 'string':
    case 'number':
    case 'boolean':
      return typeof value === kind;
    case 'string|null':
      return value === null || typeof value === 'string';
    case 'number|null':
      return value === null || typeof value === 'number';
    default:
      return kind.includes(value as string);
  }
}

function expectShape(value: unknown, shape: Readonly<Record<string, Kind>>, where: string): void {
  expect(value !== null && typeof value === 'object' && !Array.isArray(value), `${where} is an object`).toBe(true);
  const record = value as Record<string, unknown>;
  expect(Object.keys(record).sort(), `${where}: its keys`).toEqual(Object.keys(shape).sort());
  for (const [key, kind] of Object.entries(shape)) {
    expect(hasKind(record[key], kind), `${where}.${key} = ${JSON.stringify(record[key])} is ${String(kind)}`).toBe(
      true,
    );
  }
}

describe('records against the backend replies', () => {
  it('every list row is a ClipListItem, one of each content type among them', () => {
    const rows = fixture('list_clips.json');
    expect(Array.isArray(rows)).toBe(true);
    (rows as unknown[]).forEach((row, index) => expectShape(row, CLIP_LIST_ITEM, `list_clips[${index}]`));
    expect(new Set((rows as ClipListItem[]).map((row) => row.contentType))).toEqual(new Set(CONTENT_TYPES));
  });

  it.each(['clip_detail_text.json', 'clip_detail_image.json', 'clip_detail_locked.json'])(
    '%s is a ClipDetail',
    (name) => {
      expectShape(fixture(name), CLIP_DETAIL, name);
    },
  );

  it.each([
    ['clip_detail_cut.json', CUT_CLIP_DETAIL],
    ['backend_status.json', BACKEND_STATUS],
    ['desktop_settings.json', DESKTOP_SETTINGS],
  ] as const)('%s has the fields of its record', (name, shape) => {
    expectShape(fixture(name), shape, name);
  });

  it('a shape check fails on a renamed, a missing or a mistyped key', () => {
    const row = (rows: unknown) => (rows as Record<string, unknown>[])[0];
    const { copiedFromApp, ...withoutApp } = row(fixture('list_clips.json'));
    const cases = [
      { ...withoutApp, copiedFromApplication: copiedFromApp },
      withoutApp,
      { ...withoutApp, copiedFromApp: 7 },
      { ...withoutApp, copiedFromApp, contentType: 'html' },
    ];
    for (const changed of cases) expect(() => expectShape(changed, CLIP_LIST_ITEM, 'changed')).toThrow();
  });
});
