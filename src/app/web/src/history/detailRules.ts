// Rules of the detail panel that need no page: the size text, the export file name and save
// dialog, the long-text cut, and the image viewer's zoom and pan.
import type { ClipDetail, ContentType } from '../model/records';

export function formatByteSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1048576) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1048576).toFixed(1)} MB`;
}

/** The save dialog's arguments for a clip export: title, default file name and one filter. */
export function saveDialogOptions(detail: Pick<ClipDetail, 'contentType' | 'createdAt'>) {
  const image = detail.contentType === 'image';
  const stem = image ? 'tavrinel-image' : detail.contentType === 'url' ? 'tavrinel-link' : 'tavrinel-text';
  const extension = image ? 'png' : 'txt';
  return {
    title: image ? 'Save Image Clip' : 'Save Clip',
    defaultPath: `${stem}-${detail.createdAt.replace(/[: ]/g, '-')}.${extension}`,
    filters: [{ name: image ? 'PNG Image' : 'Text File', extensions: [extension] }],
  };
}

export const saveSuccessText = (contentType: ContentType) =>
  contentType === 'image' ? 'Image saved and shown in Explorer.' : 'Clip saved and shown in Explorer.';

export const PREVIEW_CUT = 15000;
export const CUT_NOTE = "... [Content truncated for preview. Click 'Load full preview' below to view entire text] ...";

/** The size of a text in KB to one decimal, halves going up, without a trailing ".0". */
export function kilobytesLabel(length: number): string {
  return String(Math.round((length / 1024) * 10) / 10);
}

/**
 * What the long-text preview shows and the label of its button (null: no button).
 * `wholeLength` is the whole text's length when `text` is only its start.
 */
export function longTextView(
  text: string,
  expanded: boolean,
  wholeLength: number = text.length,
): { shown: string; button: string | null } {
  if (wholeLength <= PREVIEW_CUT) return { shown: text, button: null };
  if (expanded) return { shown: text, button: 'Show less' };
  return {
    shown: `${text.slice(0, PREVIEW_CUT)}\n\n${CUT_NOTE}`,
    button: `Load full preview (${kilobytesLabel(wholeLength)} KB)`,
  };
}

const BLOCK_CHARS = 15000;

/**
 * The text in blocks of about 15,000 characters, each ending after a line break where one is
 * near, so that the page lays out only the blocks in view. The blocks joined give the text.
 */
export function textBlocks(text: string): string[] {
  const blocks: string[] = [];
  let start = 0;
  while (text.length - start > BLOCK_CHARS) {
    let end = text.lastIndexOf('\n', start + BLOCK_CHARS) + 1;
    if (end <= start + BLOCK_CHARS / 2) end = start + BLOCK_CHARS;
    // A block never ends between the two halves of a surrogate pair.
    const last = text.charCodeAt(end - 1);
    if (last >= 0xd800 && last <= 0xdbff) end += 1;
    blocks.push(text.slice(start, end));
    start = end;
  }
  blocks.push(text.slice(start));
  return blocks;
}

export interface PreviewZoomState {
  scale: number;
  offsetX: number;
  offsetY: number;
  isPanning: boolean;
  panStartX: number;
  panStartY: number;
  panOriginX: number;
  panOriginY: number;
}

export const ZOOM_RESET: PreviewZoomState = {
  scale: 1,
  offsetX: 0,
  offsetY: 0,
  isPanning: false,
  panStartX: 0,
  panStartY: 0,
  panOriginX: 0,
  panOriginY: 0,
};

const ZOOM_STEP = 1.16;
const MAX_SCALE = 6;

/** One wheel step at (px, py) from the surface's centre; a negative delta zooms in. */
export function zoomByWheel(state: PreviewZoomState, deltaY: number, px: number, py: number): PreviewZoomState {
  const factor = deltaY < 0 ? ZOOM_STEP : 1 / ZOOM_STEP;
  const scale = Math.min(MAX_SCALE, Math.max(1, state.scale * factor));
  if (scale === 1) return { ...state, scale: 1, offsetX: 0, offsetY: 0, isPanning: false };
  const ratio = scale / state.scale;
  return {
    ...state,
    scale,
    offsetX: px - (px - state.offsetX) * ratio,
    offsetY: py - (py - state.offsetY) * ratio,
    isPanning: false,
  };
}

export const startPan = (state: PreviewZoomState, x: number, y: number): PreviewZoomState => ({
  ...state,
  isPanning: true,
  panStartX: x,
  panStartY: y,
  panOriginX: state.offsetX,
  panOriginY: state.offsetY,
});

export function movePan(state: PreviewZoomState, x: number, y: number): PreviewZoomState {
  if (!state.isPanning) return state;
  return {
    ...state,
    offsetX: state.panOriginX + (x - state.panStartX),
    offsetY: state.panOriginY + (y - state.panStartY),
  };
}

export const endPan = (state: PreviewZoomState): PreviewZoomState =>
  state.isPanning ? { ...state, isPanning: false } : state;
