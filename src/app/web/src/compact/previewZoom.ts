// Zoom and pan of a previewed image: the wheel zooms about the pointer between 1 and 6 times,
// a drag moves the image, and scale 1 always comes with no offset.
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

export const ZOOM_STEP = 1.16;
export const MAX_ZOOM = 6;

export const UNZOOMED: PreviewZoomState = {
  scale: 1,
  offsetX: 0,
  offsetY: 0,
  isPanning: false,
  panStartX: 0,
  panStartY: 0,
  panOriginX: 0,
  panOriginY: 0,
};

/** One wheel step at (px, py) from the surface's centre; a negative delta zooms in. */
export function zoomByWheel(state: PreviewZoomState, px: number, py: number, deltaY: number): PreviewZoomState {
  const factor = deltaY < 0 ? ZOOM_STEP : 1 / ZOOM_STEP;
  const scale = Math.min(MAX_ZOOM, Math.max(1, state.scale * factor));
  if (scale === 1) return UNZOOMED;
  const ratio = scale / state.scale;
  return {
    ...state,
    scale,
    offsetX: px - (px - state.offsetX) * ratio,
    offsetY: py - (py - state.offsetY) * ratio,
    isPanning: false,
  };
}

export function startPan(state: PreviewZoomState, x: number, y: number): PreviewZoomState {
  return {
    ...state,
    isPanning: true,
    panStartX: x,
    panStartY: y,
    panOriginX: state.offsetX,
    panOriginY: state.offsetY,
  };
}

export function panTo(state: PreviewZoomState, x: number, y: number): PreviewZoomState {
  if (!state.isPanning) return state;
  return {
    ...state,
    offsetX: state.panOriginX + (x - state.panStartX),
    offsetY: state.panOriginY + (y - state.panStartY),
  };
}

export function endPan(state: PreviewZoomState): PreviewZoomState {
  return state.isPanning ? { ...state, isPanning: false } : state;
}
