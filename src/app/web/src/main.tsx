// Page entry: suppresses the browser's context menu and mounts the root view once the document
// has loaded, after the boot script has themed the body.
import { createRoot } from 'react-dom/client';
import { AppRoot } from './frame/AppRoot';
import './styles/app.css';
import './styles/compact.css';
import './styles/views.css';

window.addEventListener('contextmenu', (event) => event.preventDefault());

function mount() {
  const container = document.getElementById('root');
  if (container) createRoot(container).render(<AppRoot />);
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', mount, { once: true });
else mount();
