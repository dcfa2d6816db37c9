// The History view's key rules: which key press does what, and when keys are ignored.
import { describe, expect, it } from 'vitest';
import {
  decideKeyAction,
  focusKindOf,
  type KeyContext,
  type KeyPress,
} from '../../../src/app/web/src/history/keyRules';
import { clipRow } from './clipRow';

const rows = [clipRow(1), clipRow(2, { contentType: 'image' }), clipRow(3, { isLocked: true })];
const context = (change: Partial<KeyContext> = {}): KeyContext => ({
  view: 'history',
  selectionMode: false,
  shownClips: rows,
  selectedId: 1,
  compact: false,
  emojiKeyboardOpen: false,
  previewOverlayOpen: false,
  focus: 'search',
  ...change,
});
const key = (name: string, change: Partial<KeyPress> = {}): KeyPress => ({
  key: name,
  code: '',
  shiftKey: false,
  ctrlKey: false,
  altKey: false,
  metaKey: false,
  ...change,
});

describe('decideKeyAction', () => {
  it.each([
    ['ArrowDown from the last row wraps to the first', key('ArrowDown'), { selectedId: 3 }, { kind: 'select', id: 1 }],
    ['ArrowUp from the first row wraps to the last', key('ArrowUp'), {}, { kind: 'select', id: 3 }],
    [
      'ArrowDown without a shown selection takes the first',
      key('ArrowDown'),
      { selectedId: 99 },
      { kind: 'select', id: 1 },
    ],
    [
      'ArrowUp without a shown selection takes the last',
      key('ArrowUp'),
      { selectedId: null },
      { kind: 'select', id: 3 },
    ],
    ['Enter pastes', key('Enter'), {}, { kind: 'paste', id: 1, plainTextOnly: false }],
    ['Enter pastes an image', key('Enter'), { selectedId: 2 }, { kind: 'paste', id: 2, plainTextOnly: false }],
    ['Enter on a locked row unlocks', key('Enter'), { selectedId: 3 }, { kind: 'unlock', id: 3 }],
    [
      'Shift+Enter pastes plain text',
      key('Enter', { shiftKey: true }),
      {},
      { kind: 'paste', id: 1, plainTextOnly: true },
    ],
    [
      'Ctrl+` pastes plain text',
      key('`', { code: 'Backquote', ctrlKey: true }),
      {},
      { kind: 'paste', id: 1, plainTextOnly: true },
    ],
    ['Shift+Enter on an image does nothing', key('Enter', { shiftKey: true }), { selectedId: 2 }, null],
    [
      'Shift+Enter on a locked row unlocks',
      key('Enter', { shiftKey: true }),
      { selectedId: 3 },
      { kind: 'unlock', id: 3 },
    ],
    ['Ctrl+Enter is not a chord', key('Enter', { ctrlKey: true }), {}, null],
    ['Ctrl+Shift+Enter is not a chord', key('Enter', { ctrlKey: true, shiftKey: true }), {}, null],
    [
      'Ctrl+` without a selection does nothing',
      key('`', { code: 'Backquote', ctrlKey: true }),
      { selectedId: null },
      null,
    ],
    ['Alt blocks every key', key('ArrowDown', { altKey: true }), {}, null],
    ['the Windows key blocks every key', key('Enter', { metaKey: true }), {}, null],
    ['another field keeps its keys', key('ArrowDown'), { focus: 'field' }, null],
    [
      'a focused select box does not count as a field',
      key('ArrowDown'),
      { focus: 'select' },
      { kind: 'select', id: 2 },
    ],
    ['selection mode ignores keys', key('Enter'), { selectionMode: true }, null],
    ['other views ignore keys', key('Enter'), { view: 'settings' }, null],
    ['an empty list ignores keys', key('ArrowDown'), { shownClips: [] }, null],
    ['Space does nothing in the full window', key(' '), { focus: 'none' }, null],
    ["Enter on a focused control is the control's", key('Enter'), { focus: 'control' }, null],
    ["Shift+Enter on a focused control is the control's", key('Enter', { shiftKey: true }), { focus: 'control' }, null],
    [
      'Enter on a locked row with a focused control unlocks nothing',
      key('Enter'),
      { focus: 'control', selectedId: 3 },
      null,
    ],
    [
      'arrows still move the selection from a focused control',
      key('ArrowDown'),
      { focus: 'control' },
      { kind: 'select', id: 2 },
    ],
    [
      'Ctrl+` still pastes plain text from a focused control',
      key('`', { code: 'Backquote', ctrlKey: true }),
      { focus: 'control' },
      { kind: 'paste', id: 1, plainTextOnly: true },
    ],
  ] as const)('%s', (_name, press, change, expected) => {
    expect(decideKeyAction(press, context(change))).toEqual(expected);
  });

  it.each([
    [
      'Escape closes the emoji keyboard first',
      key('Escape'),
      { emojiKeyboardOpen: true, previewOverlayOpen: true },
      { kind: 'closeEmojiKeyboard' },
    ],
    [
      'Escape then closes the preview overlay',
      key('Escape'),
      { previewOverlayOpen: true },
      { kind: 'closePreviewOverlay' },
    ],
    ['Space toggles the preview outside the search box', key(' '), { focus: 'none' }, { kind: 'togglePreviewOverlay' }],
    ['Space in the search box types a blank', key(' '), { focus: 'search' }, null],
  ] as const)('compact popup: %s', (_name, press, change, expected) => {
    expect(decideKeyAction(press, context({ compact: true, ...change }))).toEqual(expected);
  });
});

describe('focusKindOf', () => {
  it.each([
    ['the search box', '<input data-history-search="true">', 'search'],
    ['a text field', '<input type="text">', 'field'],
    ['a date field', '<input type="date">', 'field'],
    ['a check box', '<input type="checkbox">', 'field'],
    ['a text area', '<textarea></textarea>', 'field'],
    ['a select box', '<select><option>a</option></select>', 'select'],
    ['a button', '<button type="button">Refresh History</button>', 'control'],
    ['a submit input', '<input type="submit">', 'control'],
    ['a link', '<a href="#about">About</a>', 'control'],
    ['an anchor without a target', '<a>About</a>', 'none'],
    ['a summary', '<details><summary>More</summary></details>', 'control'],
    ['an element in the tab role', '<div role="tab" tabindex="0">History</div>', 'control'],
    ['a focusable cell', '<div tabindex="0">cell</div>', 'none'],
  ])('%s is %s', (_name, html, kind) => {
    document.body.innerHTML = html;
    const element = document.body.querySelector('summary') ?? document.body.firstElementChild;
    expect(focusKindOf(element)).toBe(kind);
  });

  it('nothing focused and the body are none', () => {
    expect(focusKindOf(null)).toBe('none');
    expect(focusKindOf(document.body)).toBe('none');
  });
});
