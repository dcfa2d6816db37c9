// A settings row with a switch (`win11-toggle`): a click anywhere on the row works the switch
// unless it is disabled; the switch asks for the opposite of its value.
import type { ReactNode } from 'react';

interface ToggleRowProps {
  title: string;
  description: string;
  checked: boolean;
  disabled?: boolean;
  onChange: (value: boolean) => void;
  children?: ReactNode;
  testId?: string;
}

export function ToggleRow({
  title,
  description,
  checked,
  disabled = false,
  onChange,
  children,
  testId,
}: ToggleRowProps) {
  const toggle = () => {
    if (!disabled) onChange(!checked);
  };
  return (
    <div className={disabled ? 'toggle-row disabled' : 'toggle-row'} onClick={toggle} data-testid={testId}>
      <div className="toggle-text">
        <div className="toggle-title">{title}</div>
        <div className="toggle-desc">{description}</div>
        {children}
      </div>
      <button
        type="button"
        role="switch"
        className={checked ? 'win11-toggle on' : 'win11-toggle'}
        aria-checked={checked}
        aria-label={title}
        disabled={disabled}
        onClick={(event) => {
          event.stopPropagation();
          toggle();
        }}
      >
        <span className="toggle-knob" />
      </button>
    </div>
  );
}

export function SettingsCard({
  title,
  className,
  children,
}: {
  title: string;
  className?: string;
  children: ReactNode;
}) {
  return (
    <section className={className ? `settings-card ${className}` : 'settings-card'} aria-label={title}>
      <h3 className="settings-card-title">{title}</h3>
      {children}
    </section>
  );
}
