import './shell/kabuk.css';
import './shell/isler.css';
import './kit/stiller.css';

import { baslat } from './shell/baslangic';

baslat(document.getElementById('root'));
