// The image viewer: the loaded image on a zoom surface in a modal panel, with text recognition
// and its result area.
import { useEffect, useState } from 'react';
import { useTexts } from '../frame/pageContexts';
import type { ClipDetail } from '../model/records';
import { Modal } from './Modal';
import type { DetailActions } from './useDetailActions';
import { ZoomSurface } from './ZoomSurface';

export const COPIED_MS = 2000;

interface ImageViewerProps {
  detail: ClipDetail;
  /** The image's source, ready to draw. */
  src: string;
  actions: DetailActions;
  onClose: () => void;
}

function RecognizedText({ text, onDismiss }: { text: string; onDismiss: () => void }) {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return undefined;
    const timer = window.setTimeout(() => setCopied(false), COPIED_MS);
    return () => window.clearTimeout(timer);
  }, [copied]);
  return (
    <div className="ocr-result">
      <div className="ocr-head">
        <strong>Extracted Text</strong>
        <button
          type="button"
          className="toolbar-button"
          onClick={() => {
            if (text === '') return;
            setCopied(true);
            navigator.clipboard.writeText(text).catch(() => undefined);
          }}
        >
          {copied ? '✓ Copied' : 'Copy'}
        </button>
        <button type="button" className="toolbar-button" onClick={onDismiss}>
          Dismiss
        </button>
      </div>
      <textarea className="ocr-text" readOnly value={text} />
    </div>
  );
}

export function ImageViewer({ detail, src, actions, onClose }: ImageViewerProps) {
  const { texts } = useTexts();
  const { recognizing } = actions.busy;
  return (
    <Modal label="Expanded image preview" className="image-modal-panel" onDismiss={onClose}>
      <div className="modal-head">
        <strong>{texts.imagePreviewTitle}</strong>
        <span className="modal-hint">Wheel to zoom, drag to pan, double-click to reset</span>
        <span className="tab-spacer" />
        <button
          type="button"
          className="toolbar-button"
          title="Extract text from image (OCR)"
          aria-label="Extract text from image"
          disabled={recognizing}
          onClick={() => void actions.recognize(detail.id)}
        >
          {recognizing ? 'Scanning...' : 'Scan Text'}
        </button>
        <button
          type="button"
          className="icon-button"
          title="Close image preview"
          aria-label="Close image preview"
          onClick={onClose}
        >
          x
        </button>
      </div>
      <div className="image-modal-body">
        <ZoomSurface key={detail.id} src={src} alt={detail.textPreview} />
        {actions.recognized !== null && (
          <RecognizedText text={actions.recognized} onDismiss={actions.clearRecognized} />
        )}
      </div>
    </Modal>
  );
}
