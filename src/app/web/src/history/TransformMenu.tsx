// The "Transform & Copy" context menu of a text row, opened at the pointer.
import { useRef } from 'react';
import type { TransformId } from './textTransforms';
import { useDismiss } from './useDismiss';

const ITEMS: Array<{ id: TransformId; label: string; sample: string } | 'divider'> = [
  { id: 'uppercase', label: 'UPPERCASE', sample: 'ABC' },
  { id: 'lowercase', label: 'lowercase', sample: 'abc' },
  { id: 'titlecase', label: 'Title Case', sample: 'Abc' },
  'divider',
  { id: 'trim', label: 'Trim Whitespace', sample: '⎵→·' },
];

interface TransformMenuProps {
  left: number;
  top: number;
  onChoose: (transform: TransformId) => void;
  onClose: () => void;
}

export function TransformMenu({ left, top, onChoose, onClose }: TransformMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  useDismiss(true, [menu], onClose, { escape: true, event: 'mousedown' });
  return (
    <div
      ref={menu}
      className="transform-context-menu"
      role="menu"
      aria-label="Text transform options"
      style={{ left, top }}
    >
      <div className="menu-title">Transform &amp; Copy</div>
      {ITEMS.map((item, index) =>
        item === 'divider' ? (
          <div key={`divider-${index}`} className="menu-divider" role="separator" />
        ) : (
          <button
            key={item.id}
            type="button"
            role="menuitem"
            className="menu-item"
            onClick={() => {
              onClose();
              onChoose(item.id);
            }}
          >
            <span>{item.label}</span>
            <span className="menu-sample">{item.sample}</span>
          </button>
        ),
      )}
    </div>
  );
}
