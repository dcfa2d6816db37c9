// Pure rules of the History view: saved-time format, transforms, placements and paste replies.
import { describe, expect, it } from 'vitest';
import { deletePopoverPosition, transformMenuPosition } from '../../../src/app/web/src/history/placement';
import { formatSavedTime } from '../../../src/app/web/src/history/savedTime';
import { transformText } from '../../../src/app/web/src/history/textTransforms';
import { pasteReplyToShow } from '../../../src/app/web/src/history/useHistoryActions';
import { typeBadge } from '../../../src/app/web/src/history/rowCells';

describe('formatSavedTime', () => {
  it('shows a UTC time in local time without year and seconds', () => {
    expect(formatSavedTime('2026-03-05 20:07:09')).toMatch(/^Mar 5, 3:07\sPM$/u);
  });

  it.each(['', 'yesterday', '2026-02-30x'])('shows %j unchanged', (text) => {
    expect(formatSavedTime(text)).toBe(text);
  });
});

describe('transformText', () => {
  it.each([
    ['uppercase', 'straße café', 'STRASSE CAFÉ'],
    ['lowercase', 'ÀB İ', 'àb i̇'],
    ['titlecase', "don't stop", "Don'T Stop"],
    ['titlecase', 'hello_world 2nd élan', 'Hello_world 2nd éLan'],
    ['trim', '  a \t b  ', 'a b'],
    ['trim', 'a\n\n\n\nb', 'a\n\nb'],
    ['trim', 'a\r\n\r\n\r\nb', 'a\r\n\r\n\r\nb'],
  ] as const)('%s turns %j into %j', (id, input, output) => {
    expect(transformText(id, input)).toBe(output);
  });
});

describe('deletePopoverPosition', () => {
  it('stands right of the anchor, centred on it, when there is room', () => {
    expect(deletePopoverPosition({ left: 20, top: 200, right: 600, height: 36 }, 1020, 680)).toEqual({
      left: 610,
      top: 152,
    });
  });

  it('goes to the left side when right + 296 passes the window width', () => {
    expect(deletePopoverPosition({ left: 700, top: 200, right: 740, height: 36 }, 1020, 680).left).toBe(404);
  });

  it('is lifted to end 10 px above the bottom and never above 10 px from the top', () => {
    expect(deletePopoverPosition({ left: 20, top: 660, right: 300, height: 20 }, 1020, 680).top).toBe(538);
    expect(deletePopoverPosition({ left: 20, top: 0, right: 300, height: 20 }, 1020, 680).top).toBe(10);
    expect(deletePopoverPosition({ left: 20, top: 0, right: 300, height: 20 }, 200, 100)).toEqual({
      left: 10,
      top: 10,
    });
  });

  it('is centred in the window without an anchor', () => {
    expect(deletePopoverPosition(null, 1020, 680)).toEqual({ left: 367, top: 274 });
  });
});

describe('transformMenuPosition', () => {
  it('opens 200 px left of a pointer 100 px from the right edge', () => {
    expect(transformMenuPosition(920, 100, 1020, 680)).toEqual({ left: 720, top: 100 });
  });

  it('opens above a pointer near the bottom edge and stays 8 px from the edges', () => {
    expect(transformMenuPosition(100, 600, 1020, 680)).toEqual({ left: 100, top: 376 });
    expect(transformMenuPosition(150, 150, 200, 200)).toEqual({ left: 8, top: 8 });
  });
});

describe('paste replies and badges', () => {
  it('hides ordinary confirmations that say "pasted" in any letter case', () => {
    expect(pasteReplyToShow('Clip PASTED into the previous app.')).toBeNull();
    expect(pasteReplyToShow('Typed 12 characters into the previous app.')).toBe(
      'Typed 12 characters into the previous app.',
    );
  });

  it.each([
    ['image', 'IMG'],
    ['url', 'URL'],
    ['text', 'TXT'],
    ['other', 'TXT'],
  ])('badges %s as %s', (type, badge) => {
    expect(typeBadge(type)).toBe(badge);
  });
});
