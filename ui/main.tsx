import { createRoot } from 'react-dom/client';

// Placeholder first screen until the shell lands.
const kok = document.getElementById('root');
if (kok) {
  createRoot(kok).render(<main style={{ fontFamily: 'sans-serif', padding: 24 }}>VelmarQuin</main>);
}
