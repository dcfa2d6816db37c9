// Placement of the delete popover beside its anchor and of the transform menu at the pointer,
// both kept inside the window.

export const DELETE_POPOVER_WIDTH = 286;
export const DELETE_POPOVER_HEIGHT = 132;
export const TRANSFORM_MENU_WIDTH = 200;
export const TRANSFORM_MENU_HEIGHT = 224;

export interface AnchorBox {
  left: number;
  top: number;
  right: number;
  height: number;
}

export interface Point {
  left: number;
  top: number;
}

const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);

export function deletePopoverPosition(anchor: AnchorBox | null, width: number, height: number): Point {
  const maxLeft = Math.max(10, width - DELETE_POPOVER_WIDTH - 10);
  const maxTop = Math.max(10, height - DELETE_POPOVER_HEIGHT - 10);
  let left: number;
  let top: number;
  if (anchor) {
    left =
      anchor.right + 10 + DELETE_POPOVER_WIDTH <= width ? anchor.right + 10 : anchor.left - DELETE_POPOVER_WIDTH - 10;
    top = anchor.top + anchor.height / 2 - DELETE_POPOVER_HEIGHT / 2;
  } else {
    left = (width - DELETE_POPOVER_WIDTH) / 2;
    top = (height - DELETE_POPOVER_HEIGHT) / 2;
  }
  return { left: clamp(left, 10, maxLeft), top: clamp(top, 10, maxTop) };
}

export function transformMenuPosition(x: number, y: number, width: number, height: number): Point {
  return {
    left: x + TRANSFORM_MENU_WIDTH + 8 > width ? Math.max(8, x - TRANSFORM_MENU_WIDTH) : x,
    top: y + TRANSFORM_MENU_HEIGHT + 8 > height ? Math.max(8, y - TRANSFORM_MENU_HEIGHT) : y,
  };
}
