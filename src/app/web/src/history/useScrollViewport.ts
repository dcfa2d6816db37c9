// Follows a list scroller's scroll position, height and sticky header height (none without a
// thead), at most once per frame, for the lists that draw only the rows near the visible part.
import { useLayoutEffect, useRef, useState, type Dispatch, type RefObject, type SetStateAction } from 'react';

export interface Viewport {
  top: number;
  height: number;
  /** Height of the sticky header. */
  header: number;
}

export interface ScrollViewport {
  /** The figures drawn from. */
  viewport: Viewport;
  setViewport: Dispatch<SetStateAction<Viewport>>;
  /** The figures as last measured, or as a scroll made here moved them. */
  latestRef: RefObject<Viewport>;
  /** Set while a scroll or a resize waits to be measured; a scroll made here may set it too. */
  pendingRef: RefObject<boolean>;
}

export function useScrollViewport(scroller: RefObject<HTMLDivElement | null>): ScrollViewport {
  const [viewport, setViewport] = useState<Viewport>({ top: 0, height: 0, header: 0 });
  const latestRef = useRef<Viewport>(viewport);
  const pendingRef = useRef(true);
  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return undefined;
    let frame = 0;
    const measure = () => {
      frame = 0;
      const seen = {
        top: element.scrollTop,
        height: element.clientHeight,
        header: element.querySelector('thead')?.getBoundingClientRect().height ?? 0,
      };
      latestRef.current = seen;
      pendingRef.current = false;
      setViewport((current) =>
        current.top === seen.top && current.height === seen.height && current.header === seen.header ? current : seen,
      );
    };
    const schedule = () => {
      pendingRef.current = true;
      if (frame === 0) frame = window.requestAnimationFrame(measure);
    };
    measure();
    element.addEventListener('scroll', schedule, { passive: true });
    const resize = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(schedule);
    resize?.observe(element);
    const head = element.querySelector('thead');
    if (head) resize?.observe(head);
    return () => {
      window.cancelAnimationFrame(frame);
      element.removeEventListener('scroll', schedule);
      resize?.disconnect();
    };
  }, [scroller]);
  return { viewport, setViewport, latestRef, pendingRef };
}
