// The preview overlay that Space opens over the popup: the selected clip's loaded detail as a
// locked placeholder, the image, or its text cut for speed.
import { useRef, type MouseEvent } from 'react';
import { useBannerActions } from '../frame/pageContexts';
import type { ClipDetail } from '../model/records';
import { PREVIEW_CUT, longTextView } from '../history/detailRules';
import { useLongText } from '../history/useLongText';
import { ZoomSurface } from '../history/ZoomSurface';

const TEXT_CUT_NOTE = '\n\n... [Content truncated for preview. Copy or paste to get full content] ...';

/** A text without a full-text preview as the overlay shows it: cut, with the note after the cut. */
export function previewText(text: string): string {
  return text.length > PREVIEW_CUT ? text.slice(0, PREVIEW_CUT) + TEXT_CUT_NOTE : text;
}

interface CompactPreviewProps {
  detail: ClipDetail;
  onClose: () => void;
}

export function CompactPreview({ detail, onClose }: CompactPreviewProps) {
  const panel = useRef<HTMLDivElement>(null);
  const onPress = (event: MouseEvent) => {
    if (panel.current && !panel.current.contains(event.target as Node)) onClose();
  };
  return (
    <div className="compact-preview-overlay" onMouseDown={onPress}>
      <div className="compact-preview-panel" ref={panel} role="dialog" aria-label={detail.textPreview}>
        <div className="compact-preview-head">
          <button
            type="button"
            className="compact-icon-button"
            title="Close compact preview"
            aria-label="Close compact preview"
            onClick={onClose}
          >
            x
          </button>
        </div>
        <div className="compact-preview-body">
          <PreviewBody detail={detail} />
        </div>
      </div>
    </div>
  );
}

function PreviewBody({ detail }: { detail: ClipDetail }) {
  if (detail.isLocked) {
    return (
      <div className="compact-locked-preview">
        <div
          className={detail.contentType === 'image' ? 'locked-shape image' : 'locked-shape text'}
          aria-hidden="true"
        />
        <strong>Locked sensitive clip</strong>
        <p>Unlock this clip to preview its full contents.</p>
      </div>
    );
  }
  if (detail.contentType === 'image') {
    if (!detail.imageDataUrl) return <pre className="compact-preview-text">{previewText(detail.textPreview)}</pre>;
    return (
      <ZoomSurface
        key={detail.id}
        src={detail.imageDataUrl}
        alt={detail.textPreview}
        className="compact-preview-image"
        title="Mouse wheel to zoom, drag to pan, double-click to reset"
      />
    );
  }
  const text = detail.fullText ?? '';
  if (text === '') return <pre className="compact-preview-text">{previewText(detail.textPreview)}</pre>;
  return <LongTextPreview key={detail.id} detail={detail} />;
}

/** A long text, cut like the detail panel's until the button loads the whole of it. */
function LongTextPreview({ detail }: { detail: ClipDetail }) {
  const { showError } = useBannerActions();
  const state = useLongText(detail, showError);
  const { shown, button } = longTextView(state.text, state.expanded, state.wholeLength);
  return (
    <>
      <pre className="compact-preview-text">{shown}</pre>
      {button !== null && (
        <button type="button" className="link-button" disabled={state.loading} onClick={state.toggle}>
          {button}
        </button>
      )}
    </>
  );
}
