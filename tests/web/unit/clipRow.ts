// The clip rows of the list rules' tests: a plain text row by its id, with the given fields
// in place of the defaults.
import type { ClipListItem } from '../../../src/app/web/src/model/records';

export const clipRow = (id: number, fields: Partial<ClipListItem> = {}): ClipListItem => ({
  id,
  contentType: 'text',
  textPreview: `clip ${id}`,
  isFavorite: false,
  isLocked: false,
  createdAt: '2026-03-05 15:07:09',
  copiedFromApp: null,
  copiedFromAppIcon: null,
  ...fields,
});
