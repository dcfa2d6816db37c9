// Pure rules of selection mode: the chosen rows in list order, labels of the bulk bar, the ids
// of Merge & Paste and the chosen set following the shown list.
import { describe, expect, it } from 'vitest';
import { ENGLISH_TEXTS } from '../../../src/app/web/src/i18n/english';
import {
  bulkBarLabels,
  chosenRowsOf,
  keepShown,
  mergeIds,
  toggleChosen,
} from '../../../src/app/web/src/history/selectionRules';
import { clipRow } from './clipRow';

const shown = [
  clipRow(5, { isFavorite: true }),
  clipRow(4, { contentType: 'image' }),
  clipRow(3, { isLocked: true, isFavorite: true }),
  clipRow(2, { contentType: 'url' }),
  clipRow(1, { contentType: 'image', isLocked: true }),
];

describe('chosen rows and labels', () => {
  it.each([
    [[], 'Select clips', 'Favorite', null, null],
    [[5, 3], '2 selected', 'Unfavorite', 'Lock Unlocked', 'Unlock Locked'],
    [[5, 2], '2 selected', 'Favorite', 'Lock', null],
    [[3, 1], '2 selected', 'Favorite', null, 'Unlock'],
    [[3], '1 selected', 'Unfavorite', null, 'Unlock'],
  ])('chosen %j', (ids, count, favorite, lock, unlock) => {
    expect(bulkBarLabels(chosenRowsOf(shown, new Set(ids)), ENGLISH_TEXTS)).toEqual({ count, favorite, lock, unlock });
  });

  it('lists chosen rows in list order, whatever the order of choosing', () => {
    const chosen = chosenRowsOf(shown, new Set([1, 5, 3]));
    expect(chosen.rows.map((clip) => clip.id)).toEqual([5, 3, 1]);
    expect(chosen.locked.map((clip) => clip.id)).toEqual([3, 1]);
    expect(chosen.unlocked.map((clip) => clip.id)).toEqual([5]);
  });
});

describe('mergeIds', () => {
  it('sends every chosen row but images, locked ones included, in list order', () => {
    expect(mergeIds(chosenRowsOf(shown, new Set([2, 4, 3, 5])))).toEqual([5, 3, 2]);
    expect(mergeIds(chosenRowsOf(shown, new Set([4, 1])))).toEqual([]);
  });
});

describe('the chosen set', () => {
  it('drops ids that left the shown list and keeps its identity when none did', () => {
    const chosen = new Set([5, 2, 99]);
    expect([...keepShown(chosen, shown)]).toEqual([5, 2]);
    const kept = new Set([5, 2]);
    expect(keepShown(kept, shown)).toBe(kept);
  });

  it('toggles one id without changing the old set', () => {
    const chosen = new Set([5]);
    expect([...toggleChosen(chosen, 2)]).toEqual([5, 2]);
    expect([...toggleChosen(chosen, 5)]).toEqual([]);
    expect([...chosen]).toEqual([5]);
  });
});
