// Page entry: suppresses the browser's context menu and mounts the root view once the document
// has loaded, after the boot script has themed the body, and the stored language's texts with it.
import { createRoot } from 'react-dom/client';
import { AppRoot } from './frame/AppRoot';
import { storedLanguage } from './frame/useLanguageState';
import { loadTextTable } from './i18n/textLoader';
import './styles/app.css';
import './styles/compact.css';
import './styles/views.css';

window.addEventListener('contextmenu', (event) => event.preventDefault());

function mount() {
  const container = document.getElementById('root');
  if (container) createRoot(container).render(<AppRoot />);
}

const loaded = new Promise<void>((done) => {
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', () => done(), { once: true });
  else done();
});
void Promise.all([loaded, loadTextTable(storedLanguage())]).then(mount);
