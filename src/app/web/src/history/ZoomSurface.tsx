// The zoomable, pannable image surface of the image viewer: wheel zooms about the pointer,
// dragging pans, a double click resets. A new surface starts at scale 1. The compact popup's
// preview uses it too, with its own class and tooltip.
import { useEffect, useRef, useState } from 'react';
import { ZOOM_RESET, endPan, movePan, startPan, zoomByWheel } from './detailRules';

export function ZoomSurface({
  src,
  alt,
  className = 'zoom-surface',
  title,
}: {
  src: string;
  alt: string;
  className?: string;
  title?: string;
}) {
  const surface = useRef<HTMLDivElement>(null);
  const [zoom, setZoom] = useState(ZOOM_RESET);

  // React's wheel listener is passive; the page must not scroll under a zoom.
  useEffect(() => {
    const element = surface.current;
    if (!element) return undefined;
    const onWheel = (event: WheelEvent) => {
      event.preventDefault();
      const box = element.getBoundingClientRect();
      const px = event.clientX - (box.left + box.width / 2);
      const py = event.clientY - (box.top + box.height / 2);
      setZoom((state) => zoomByWheel(state, event.deltaY, px, py));
    };
    element.addEventListener('wheel', onWheel, { passive: false });
    return () => element.removeEventListener('wheel', onWheel);
  }, []);

  return (
    <div
      ref={surface}
      className={className}
      title={title}
      onPointerDown={(event) => {
        if (event.pointerType === 'mouse' && event.button !== 0) return;
        event.preventDefault();
        event.currentTarget.setPointerCapture(event.pointerId);
        const { clientX, clientY } = event;
        setZoom((state) => startPan(state, clientX, clientY));
      }}
      onPointerMove={(event) => {
        const { clientX, clientY } = event;
        setZoom((state) => movePan(state, clientX, clientY));
      }}
      onPointerUp={(event) => {
        if (event.currentTarget.hasPointerCapture(event.pointerId))
          event.currentTarget.releasePointerCapture(event.pointerId);
        setZoom(endPan);
      }}
      onPointerCancel={() => setZoom(endPan)}
      onDoubleClick={() => setZoom(ZOOM_RESET)}
    >
      <img
        className="zoom-image"
        src={src}
        alt={alt}
        draggable={false}
        decoding="async"
        style={{
          transform: `translate(${zoom.offsetX}px, ${zoom.offsetY}px) scale(${zoom.scale})`,
          transition: zoom.isPanning ? 'none' : 'transform 90ms ease-out',
        }}
      />
    </div>
  );
}
