// A previewed image on a surface that zooms with the wheel, pans with a drag and resets on a
// double click; a fresh surface starts unzoomed.
import { useEffect, useRef, useState, type PointerEvent } from 'react';
import { UNZOOMED, endPan, panTo, startPan, zoomByWheel } from './previewZoom';

export function ZoomableImage({ src, alt }: { src: string; alt: string }) {
  const surface = useRef<HTMLDivElement>(null);
  const [zoom, setZoom] = useState(UNZOOMED);

  // The page must not scroll under the wheel, so the listener cannot be passive.
  useEffect(() => {
    const element = surface.current;
    if (!element) return undefined;
    const onWheel = (event: WheelEvent) => {
      event.preventDefault();
      const box = element.getBoundingClientRect();
      const px = event.clientX - (box.left + box.width / 2);
      const py = event.clientY - (box.top + box.height / 2);
      setZoom((state) => zoomByWheel(state, px, py, event.deltaY));
    };
    element.addEventListener('wheel', onWheel, { passive: false });
    return () => element.removeEventListener('wheel', onWheel);
  }, []);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    const { clientX, clientY } = event;
    setZoom((state) => startPan(state, clientX, clientY));
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const { clientX, clientY } = event;
    setZoom((state) => panTo(state, clientX, clientY));
  };
  const onPointerEnd = (event: PointerEvent<HTMLDivElement>) => {
    if (event.currentTarget.hasPointerCapture(event.pointerId))
      event.currentTarget.releasePointerCapture(event.pointerId);
    setZoom(endPan);
  };

  return (
    <div
      ref={surface}
      className="compact-preview-image"
      title="Mouse wheel to zoom, drag to pan, double-click to reset"
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerEnd}
      onPointerCancel={onPointerEnd}
      onDoubleClick={() => setZoom(UNZOOMED)}
    >
      <img
        src={src}
        alt={alt}
        draggable={false}
        style={{
          transform: `translate(${zoom.offsetX}px, ${zoom.offsetY}px) scale(${zoom.scale})`,
          transition: zoom.isPanning ? 'none' : 'transform 90ms ease-out',
        }}
      />
    </div>
  );
}
