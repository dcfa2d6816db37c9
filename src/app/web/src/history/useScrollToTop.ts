// Puts a scroller back at its top without reading its position: its own scroll events tell
// that it left the top, and the reset is written in the next animation frame, so a request made
// while the page is being changed forces no layout.
import { useCallback, useEffect, useRef, type RefCallback } from 'react';

export interface ScrollToTop {
  /** Attach to the scroller. */
  attach: RefCallback<HTMLElement>;
  /** Scrolls it to the top before the next frame is drawn, when it was scrolled. */
  toTop: () => void;
}

export function useScrollToTop(): ScrollToTop {
  const element = useRef<HTMLElement | null>(null);
  const moved = useRef(false);
  const frame = useRef(0);
  const attach = useCallback((node: HTMLElement | null) => {
    if (!node) return undefined;
    element.current = node;
    moved.current = false;
    const scrolled = () => {
      moved.current = true;
    };
    node.addEventListener('scroll', scrolled, { passive: true });
    return () => {
      node.removeEventListener('scroll', scrolled);
      if (element.current === node) element.current = null;
    };
  }, []);
  const toTop = useCallback(() => {
    if (!moved.current || frame.current !== 0) return;
    frame.current = window.requestAnimationFrame(() => {
      frame.current = 0;
      moved.current = false;
      if (element.current) element.current.scrollTop = 0;
    });
  }, []);
  useEffect(() => () => window.cancelAnimationFrame(frame.current), []);
  return { attach, toTop };
}
