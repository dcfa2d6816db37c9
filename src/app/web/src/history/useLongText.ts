// The long-text preview's expanded flag and, for a detail whose text the backend cut, the
// whole text that "Load full preview" asks for; a fold drops both and any late reply.
import { useCallback, useRef, useState } from 'react';
import { getClipDetail } from '../host/commands';
import type { ClipDetail } from '../model/records';

export interface LongTextState {
  /** The text to show: the whole text once loaded and expanded, else the detail's. */
  text: string;
  /** The whole text's length in UTF-16 code units, also while only its start is here. */
  wholeLength: number;
  expanded: boolean;
  loading: boolean;
  toggle: () => void;
  fold: () => void;
}

interface Expansion {
  id: number | null;
  whole: string | null;
  expanded: boolean;
  loading: boolean;
}

const FOLDED: Expansion = { id: null, whole: null, expanded: false, loading: false };

/** Whether the backend sent only the start of the detail's text. */
export const isCutDetail = (detail: Pick<ClipDetail, 'fullText' | 'fullTextLength'>) =>
  detail.fullTextLength !== undefined && detail.fullTextLength > (detail.fullText ?? '').length;

export function useLongText(detail: ClipDetail | null, showError: (error: unknown) => void): LongTextState {
  const [state, setState] = useState<Expansion>(FOLDED);
  const generation = useRef(0);
  const mine = detail !== null && state.id === detail.id;
  const text = mine && state.expanded && state.whole !== null ? state.whole : (detail?.fullText ?? '');
  const wholeLength = detail?.fullTextLength ?? (detail?.fullText ?? '').length;

  const fold = useCallback(() => {
    generation.current += 1;
    setState(FOLDED);
  }, []);

  const toggle = () => {
    if (detail === null || state.loading) return;
    const id = detail.id;
    if (mine && state.expanded) {
      setState({ ...state, expanded: false });
    } else if (!isCutDetail(detail) || (mine && state.whole !== null)) {
      setState({ id, whole: mine ? state.whole : null, expanded: true, loading: false });
    } else {
      const asked = ++generation.current;
      setState({ id, whole: null, expanded: false, loading: true });
      getClipDetail(id, true).then(
        (reply) => {
          if (asked === generation.current)
            setState({ id, whole: reply.fullText ?? '', expanded: true, loading: false });
        },
        (error: unknown) => {
          if (asked !== generation.current) return;
          setState(FOLDED);
          showError(error);
        },
      );
    }
  };

  return { text, wholeLength, expanded: mine && state.expanded, loading: mine && state.loading, toggle, fold };
}
